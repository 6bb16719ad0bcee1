// The script's global functions on the database, files and packs, as application scripts call
// them. Each script in fixtures/script/globals runs in a fresh application folder on a SQLite
// database (and, when it says "// databases sqlite mysql", once more on the MariaDB test server)
// and prints what it did; the test adds one line per dialog the user saw and per call into the
// main form, and the whole must equal NAME.out. Leading comments set the scene:
//   // sql STATEMENT          run on the database before the script ({autoincrement} is the
//                            MySQL column option, nothing on SQLite)
//   // answer result 6        the next message box is answered with that modal result
//   // answer folder NAME     the next folder dialog picks NAME
//   // answer cancel          the next dialog is cancelled
#include "TestServers.h"
#include "data/DatabaseGlobals.h"
#include "data/SqlExecution.h"
#include "forms/TdbButton.h"
#include "platform/db/MySQLConnection.h"
#include "platform/db/SQLiteConnection.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/PrivateTemp.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/RecorderUserInterface.h"
#include "script/RuntimeHandlers.h"
#include "script/Script.h"
#include "script/ScriptInterface.h"
#include "script/TfsScript.h"
#include "script/globals/CommandLine.h"
#include "script/globals/GlobalFunctions.h"
#include "script/globals/VolumeSerial.h"
#include "shell/ScriptBridge.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>
#include <pugixml.hpp>

using namespace kelvat;

namespace {

QString ReadText(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "globals_test";
  static char* argv[] = {name, nullptr};
  if (!qApp) new QApplication(argc, argv);
}

QString UserLine(const TUICall& c) {
  QStringList parts{c.Caption, c.Text};
  parts.removeAll(QString());
  if (c.Kind == u"MessageBox") parts << QStringLiteral("flags $%1 time-out %2").arg(c.Flags, 0, 16).arg(c.DurationMs);
  return QStringLiteral("[%1] %2").arg(c.Kind, parts.join(QStringLiteral(" | ")).replace(u'\r', QStringLiteral("\\r")));
}

// One application folder with its database, the engine with the runtime's interface and the
// global functions bound as the running program binds them.
class TGlobalsRun {
public:
  explicit TGlobalsRun(bool mysql) : FMySQL(mysql) {
    EnsureApplication();
    QDir(FApp.path()).mkpath(QStringLiteral("Script"));
    FPreviousFolder = QDir::currentPath();
    QDir::setCurrent(FApp.path());
  }
  ~TGlobalsRun() {
    SetOnSQLExceptionHook({});
    SetDatabaseConnections(nullptr, nullptr);
    SetDialect(false);
    if (FMySQLConnection && !FDatabaseName.isEmpty()) {
      FMySQLConnection->Execute(QStringLiteral("DROP DATABASE IF EXISTS ") + FDatabaseName);
    }
    QDir::setCurrent(FPreviousFolder);
  }

  QString Folder() const { return FApp.path(); }
  QString DatabaseName() const { return FDatabaseName; }

  void OpenSQLite() {
    FSQLite = std::make_unique<TSQLiteConnection>();
    FSQLite->SetDatabase(FApp.filePath(QStringLiteral("app.sqlite")));
    FSQLite->Open();
    SetDialect(false);
    SetDatabaseConnections(FSQLite.get(), nullptr);
  }
  void OpenMySQL(const test::TMySqlServer& server) {
    FMySQLConnection = std::make_unique<TMySQLConnection>();
    FMySQLConnection->SetServer(server.Host);
    FMySQLConnection->SetPort(server.Port);
    FMySQLConnection->SetUsername(server.User);
    FMySQLConnection->SetPassword(server.Password);
    FMySQLConnection->Open();
    FDatabaseName = QStringLiteral("kelvat_globals_%1").arg(QCoreApplication::applicationPid());
    FMySQLConnection->Execute(QStringLiteral("DROP DATABASE IF EXISTS ") + FDatabaseName);
    FMySQLConnection->Execute(QStringLiteral("CREATE DATABASE ") + FDatabaseName);
    FMySQLConnection->SetDatabase(FDatabaseName);
    SetDialect(true);
    SetDatabaseConnections(nullptr, FMySQLConnection.get());
  }
  // A restart: the SQLite file closed and opened again by a new connection.
  void ReopenSQLite() {
    SetDatabaseConnections(nullptr, nullptr);
    FSQLite.reset();
    OpenSQLite();
  }
  TDbConnection& Database() { return FMySQL ? static_cast<TDbConnection&>(*FMySQLConnection) : *FSQLite; }

  void Load(const QString& script) {
    QFile source(FApp.filePath(QStringLiteral("Script/script.pas")));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write(script.toUtf8());
    source.close();
    FEngine.Engine().SetWriter([this](const QString& text) { Printed += text; });
    TGlobalsHost host;
    host.MainForm = &FMainForm;
    host.FillDictionaries = [this](const QString& table) {
      Printed += QStringLiteral("[FillDictionaries] %1\n").arg(table);
    };
    host.ShowRecord =
        ShowRecordThroughButton(&FMainForm, [this](int id, TdbButton* button, const QString& table, QString& hint) {
          Printed += QStringLiteral("[FillForm] %1 %2 id %3 parent %4 %5\n")
                         .arg(button->dbFormName(), table)
                         .arg(id)
                         .arg(button->dbParentTable())
                         .arg(button->dbParentTableId());
          if (table == u"missing") throw EDatabaseError(QStringLiteral("no such table: missing"));
          hint = table;
        });
    AddRuntimeHandlers(FEngine.Dispatcher(), {});
    AddDatabaseFunctions(FEngine.Dispatcher(), std::move(host));
    AddFileFunctions(FEngine.Dispatcher());
    AddTextAndSystemFunctions(
        FEngine.Dispatcher(),
        [] {
          return QStringList{QStringLiteral("kelvat"), QStringLiteral("/debug"), QStringLiteral("orders")};
        },
        [this](const QString& expression) { return FEngine.Engine().Evaluate(expression); });
    TScriptContext context;
    context.AppFolder = FApp.path() + QLatin1Char('/');
    context.Arguments = {QStringLiteral("kelvat")};
    context.Registration = [this](IScriptEngine&) {
      RegisterScriptInterface(FEngine.Engine().Host(), [](const QString&) -> TObject* { return nullptr; });
      FEngine.Engine().Host().AddObject(QStringLiteral("ClientForm"), &FClientForm, QStringLiteral("TForm"));
    };
    FClientForm.SetName(QStringLiteral("frmClient"));
    FRunner = std::make_unique<TScript>(FEngine, std::move(context));
    SetOnSQLExceptionHook([this](TObject* sender, const QString& message, const QString& sql) {
      const TVariant handled =
          CallScript(&FEngine, QStringLiteral("OnSQLException"), {TVariant(sender), TVariant(message), TVariant(sql)});
      return !handled.IsNull() && handled.ToBoolean();
    });
  }
  void Run() {
    try {
      FRunner->RunScript();
    } catch (const Exception& e) {
      Printed += QStringLiteral("escaped: %1: %2\n").arg(e.ClassName(), e.Message());
    }
  }
  TfsScript& Engine() { return FEngine; }
  TForm& MainForm() { return FMainForm; }

  QString Printed;

private:
  bool FMySQL;
  QTemporaryDir FApp;
  QString FPreviousFolder;
  std::unique_ptr<TSQLiteConnection> FSQLite;
  std::unique_ptr<TMySQLConnection> FMySQLConnection;
  QString FDatabaseName;
  TForm FMainForm{nullptr};
  TForm FClientForm{nullptr};
  TfsScript FEngine{nullptr};
  std::unique_ptr<TScript> FRunner;
};

struct TCorpusCase {
  std::string Script;
  bool MySQL;
};

std::vector<TCorpusCase> CorpusCases() {
  QDir dir(QStringLiteral(KELVAT_FIXTURES "/script/globals"));
  std::vector<TCorpusCase> out;
  for (const QString& f : dir.entryList({QStringLiteral("*.pas")}, QDir::Files, QDir::Name)) {
    const QString text = ReadText(dir.filePath(f));
    out.push_back({f.chopped(4).toStdString(), false});
    if (text.contains(QStringLiteral("// databases sqlite mysql"))) out.push_back({f.chopped(4).toStdString(), true});
  }
  return out;
}

class GlobalsCorpus : public ::testing::TestWithParam<TCorpusCase> {};

TEST_P(GlobalsCorpus, PrintsWhatItMust) {
  const TCorpusCase& c = GetParam();
  const QString fixtures = QStringLiteral(KELVAT_FIXTURES "/script/globals/");
  const QString name = QString::fromStdString(c.Script);
  const QString script = ReadText(fixtures + name + QStringLiteral(".pas"));
  // What differs between the databases (the drivers' messages) is in NAME.mysql.out.
  QString expected = ReadText(fixtures + name + QStringLiteral(".out"));
  if (c.MySQL && QFileInfo::exists(fixtures + name + QStringLiteral(".mysql.out")))
    expected = ReadText(fixtures + name + QStringLiteral(".mysql.out"));
  ASSERT_FALSE(script.isEmpty());
  ASSERT_FALSE(expected.isEmpty()) << "no " << name.toStdString() << ".out";

  TGlobalsRun run(c.MySQL);
  if (c.MySQL) {
    KELVAT_REQUIRE_MYSQL(server);
    run.OpenMySQL(server);
  } else {
    run.OpenSQLite();
  }
  TScopedRecorder recorder;
  static const QRegularExpression directive(QStringLiteral("^// (answer|sql) ?(\\S*)(?: (.*))?$"));
  for (const QString& line : script.split(QLatin1Char('\n'))) {
    const QRegularExpressionMatch m = directive.match(line.trimmed());
    if (!m.hasMatch()) continue;
    const QString what = m.captured(1), first = m.captured(2), rest = m.captured(3);
    if (what == u"sql") {
      QString sql = (first + QLatin1Char(' ') + rest).trimmed();
      sql.replace(QStringLiteral("{autoincrement}"), c.MySQL ? QStringLiteral("AUTO_INCREMENT") : QString());
      run.Database().Execute(sql);
    } else if (first == u"result") {
      recorder->AnswerResult(rest.toInt());
    } else if (first == u"folder") {
      recorder->AnswerFolder(rest);
    } else if (first == u"cancel") {
      recorder->AnswerCancel();
    }
  }
  ASSERT_NO_FATAL_FAILURE(run.Load(script));
  run.Run();
  for (const TUICall& call : recorder->Calls()) run.Printed += UserLine(call) + QLatin1Char('\n');
  // The application folder and the private folder differ from run to run.
  run.Printed.replace(run.Folder(), QStringLiteral("<app>"));
  run.Printed.replace(PrivateTempFolder(), QStringLiteral("<temp>"));
  if (c.MySQL) run.Printed.replace(run.DatabaseName(), QStringLiteral("<db>"));
  EXPECT_EQ(run.Printed.toStdString(), expected.toStdString());
  if (run.Printed != expected) {
    // Beside the test, for comparing with an editor.
    QFile actual(QStringLiteral(KELVAT_BINARY_DIR "/%1_%2.actual").arg(name, c.MySQL ? "mysql" : "sqlite"));
    if (actual.open(QIODevice::WriteOnly)) actual.write(run.Printed.toUtf8());
  }
  EXPECT_EQ(recorder->PendingAnswers(), 0) << "answers the script never asked for";
}

INSTANTIATE_TEST_SUITE_P(Scripts, GlobalsCorpus, ::testing::ValuesIn(CorpusCases()),
                         [](const ::testing::TestParamInfo<TCorpusCase>& info) {
                           return info.param.Script + (info.param.MySQL ? "_mysql" : "_sqlite");
                         });

// A script that raises between BeginSQLiteTransaction and CommitSQLiteTransaction: its changes
// are rolled back with a message, and a save the runtime makes afterwards is still in the file
// after a restart.
TEST(GlobalFunctions, TransactionLeftOpenByAnErrorIsRolledBack) {
  TGlobalsRun run(false);
  run.OpenSQLite();
  run.Database().Execute(QStringLiteral("CREATE TABLE clients (id INTEGER PRIMARY KEY, name TEXT)"));
  TScopedRecorder recorder;
  ASSERT_NO_FATAL_FAILURE(
      run.Load(QStringLiteral("procedure Transfer;\n"
                              "var T: TDBXSqliteTransaction;\n"
                              "begin\n"
                              "  T := BeginSQLiteTransaction;\n"
                              "  SQLExecute('INSERT INTO clients (name) VALUES (''half done'')');\n"
                              "  raise Exception.Create('stopped half-way');\n"
                              "  CommitSQLiteTransaction(T);\n"
                              "end;\n"
                              "function OnSQLException(Sender: TObject; Msg, SQL: string): Boolean;\n"
                              "begin\n"
                              "  Result := True;\n"
                              "end;\n"
                              "begin\n"
                              "end.\n")));
  run.Run();
  EXPECT_THROW(run.Engine().CallFunction(QStringLiteral("Transfer"), {}), Exception);
  ASSERT_EQ(recorder->Calls().size(), 1);
  EXPECT_EQ(recorder->Calls()[0].Kind, QStringLiteral("ShowMessage"));
  EXPECT_TRUE(recorder->Calls()[0].Text.contains(QStringLiteral("rolled back")));
  // A save from a button runs its statement through SQLExec.
  ASSERT_TRUE(SQLExec(QStringLiteral("INSERT INTO clients (name) VALUES ('saved')"), &run.MainForm(), nullptr));
  run.ReopenSQLite();
  auto rows = run.Database().Query(QStringLiteral("SELECT name FROM clients ORDER BY id"));
  ASSERT_EQ(rows->RecordCount(), 1);
  rows->First();
  EXPECT_EQ(rows->Fields(0).AsString(), QStringLiteral("saved"));
  // Nothing is left for a later error to roll back.
  EXPECT_FALSE(RollBackScriptTransactions());
}

// DataSetToXML writes every row of a query as a data packet that reads back: the fields with their
// packet types, one ROW per row, a null value left out, text in UTF-8 with markup characters
// escaped, a blob in base64.
TEST(GlobalFunctions, DataSetToXMLWritesAPacketThatReadsBack) {
  TGlobalsRun run(false);
  run.OpenSQLite();
  run.Database().Execute(
      QStringLiteral("CREATE TABLE goods (id INTEGER PRIMARY KEY, name TEXT, price REAL, photo BLOB)"));
  run.Database().Execute(
      QStringLiteral("INSERT INTO goods VALUES (1, 'Чай <зелёный> & \"мята\"', 12.5, x'00ff10'), (2, NULL, 3, NULL)"));
  TScopedRecorder recorder;
  ASSERT_NO_FATAL_FAILURE(
      run.Load(QStringLiteral("var Rows: TDataSet;\n"
                              "begin\n"
                              "  SQLQuery('SELECT id, name, price, photo FROM goods ORDER BY id', Rows);\n"
                              "  WriteLn(DataSetToXML(Rows, 'goods.xml'), ' ', Rows.FieldByName('id').AsInteger);\n"
                              "  Rows.Free;\n"
                              "end.\n")));
  run.Run();
  EXPECT_EQ(run.Printed, QStringLiteral("TRUE 1\n"));
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file(QDir(run.Folder()).filePath(QStringLiteral("goods.xml")).toUtf8().constData()));
  const pugi::xml_node packet = doc.child("DATAPACKET");
  QStringList fields;
  for (const pugi::xml_node f : packet.child("METADATA").child("FIELDS").children("FIELD"))
    fields << QStringLiteral("%1:%2").arg(QString::fromUtf8(f.attribute("attrname").value()),
                                          QString::fromUtf8(f.attribute("fieldtype").value()));
  EXPECT_EQ(fields.join(u' ').toStdString(), "id:i8 name:string.uni price:r8 photo:bin.hex");
  std::vector<pugi::xml_node> rows;
  for (const pugi::xml_node r : packet.child("ROWDATA").children("ROW")) rows.push_back(r);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_STREQ(rows[0].attribute("id").value(), "1");
  EXPECT_EQ(QString::fromUtf8(rows[0].attribute("name").value()), QStringLiteral("Чай <зелёный> & \"мята\""));
  EXPECT_STREQ(rows[0].attribute("price").value(), "12.5");
  EXPECT_EQ(QByteArray::fromBase64(rows[0].attribute("photo").value()), QByteArray("\x00\xff\x10", 3));
  EXPECT_TRUE(rows[1].attribute("name").empty());
  EXPECT_TRUE(rows[1].attribute("photo").empty());
  EXPECT_STREQ(rows[1].attribute("price").value(), "3");
}

// The temporary button ShowRecord makes is freed whether the load works or fails.
TEST(GlobalFunctions, ShowRecordFreesItsButtonWhenTheLoadFails) {
  EnsureApplication();
  TForm owner(nullptr), form(nullptr);
  form.SetName(QStringLiteral("frmClient"));
  int calls = 0;
  auto show = ShowRecordThroughButton(&owner, [&](int, TdbButton* button, const QString&, QString&) {
    ++calls;
    EXPECT_EQ(button->Owner(), &owner);
    throw EDatabaseError(QStringLiteral("no such table"));
  });
  QString hint;
  EXPECT_THROW(show(form, QStringLiteral("clients"), 5, hint), EDatabaseError);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(owner.ComponentCount(), 0);
}

TEST(GlobalFunctions, ParameterTextSplitsAsACommandLine) {
  struct TCase {
    const char* Text;
    QStringList Arguments;
  };
  const TCase cases[] = {
      {"", {}},
      {"  report.pdf  ", {"report.pdf"}},
      {"a b\tc", {"a", "b", "c"}},
      {"\"C:\\My Files\\a b.txt\" /p", {"C:\\My Files\\a b.txt", "/p"}},
      {"C:\\dir\\ x", {"C:\\dir\\", "x"}},
      {"\"a\\\"b\"", {"a\"b"}},
      {"\"a\\\\\" b", {"a\\", "b"}},
      {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
      {"x;rm -rf $HOME `id`", {"x;rm", "-rf", "$HOME", "`id`"}},
      {"\"\"", {""}},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(globals::SplitWindowsCommandLine(QString::fromUtf8(c.Text)), c.Arguments) << c.Text;
}

// The serial of each kind of file system UUID, as the volume reports it elsewhere.
TEST(GlobalFunctions, DiskSerialOfEachKindOfUuid) {
  struct TCase {
    const char* Uuid;
    quint32 Serial;
  };
  const TCase cases[] = {
      {"ABCD-1234", 0xABCD1234u},  // FAT: the serial itself
      {"5e3f-0a1b", 0x5E3F0A1Bu},
      {"0123456789ABCDEF", 0x89ABCDEFu},                      // NTFS: its low half
      {"2f0e4c1a-9b7d-4e55-8c3a-1d2e3f405162", 0x2F0E4C1Au},  // ext4 and the like: the first 32 bits
      {"FFFFFFFF-0000-0000-0000-000000000000", 0xFFFFFFFFu},  // unsigned, never negative
      {"", 0},
      {"1234-56", 0},
      {"not-a-uuid-at-all", 0},
      {"ABCD-12З4", 0},
  };
  for (const TCase& c : cases) EXPECT_EQ(globals::SerialOfUuid(QString::fromUtf8(c.Uuid)), c.Serial) << c.Uuid;
}

// The drive's folder is found among the UUID links by its device; a drive mapped to a folder that
// is not there, a letter that is none, and a volume no link names give "0".
TEST(GlobalFunctions, DiskSerialFollowsTheDriveMapToItsDevice) {
  QTemporaryDir links, drive;
  struct stat folder {};
  ASSERT_EQ(stat(QFile::encodeName(drive.path()).constData(), &folder), 0);
  const QByteArray node = QFile::encodeName(links.filePath(QStringLiteral("1A2B-3C4D")));
  if (mknod(node.constData(), S_IFBLK | 0600, folder.st_dev) != 0) GTEST_SKIP() << "no block device nodes here";
  ASSERT_EQ(mknod(QFile::encodeName(links.filePath(QStringLiteral("0000-0001"))).constData(), S_IFBLK | 0600,
                  makedev(major(folder.st_dev), minor(folder.st_dev) + 1)),
            0);
  SetPathMapping(QStringLiteral("Q:"), drive.path());
  SetPathMapping(QStringLiteral("R:"), drive.filePath(QStringLiteral("gone")));
  EXPECT_EQ(globals::HardDiskSerial(QStringLiteral("q"), links.path()), QString::number(0x1A2B3C4Du));
  EXPECT_EQ(globals::HardDiskSerial(QStringLiteral("Q:\\"), links.path()), QString::number(0x1A2B3C4Du));
  EXPECT_EQ(globals::HardDiskSerial(QStringLiteral("R"), links.path()), QStringLiteral("0"));
  EXPECT_EQ(globals::HardDiskSerial(QStringLiteral("Q"), drive.path()), QStringLiteral("0"));
  EXPECT_EQ(globals::HardDiskSerial(QStringLiteral("?"), links.path()), QStringLiteral("0"));
  SetPathMapping(QStringLiteral("Q:"), QString());
  SetPathMapping(QStringLiteral("R:"), QString());
}

}  // namespace
