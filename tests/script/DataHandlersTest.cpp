// Scripts on the data, report, printer and mail classes, each in fixtures/script/data printing
// what it did; the output, followed by one line for each thing the script made happen outside it,
// must equal NAME.out. "{dir}" in a script is the test's own folder, which holds pic.bin (the
// bytes "0123456789"). The objects a script finds: Lite (the SQLite file {dir}/app.db, with a
// table customers), Rows (its customers as a data set), ManyRows (150 rows of the same columns,
// for pages), Report (the customer list template; its designer only says it opened), PDFExport
// and JPEGExport (their filters, writing without a dialog), Holder (a component to own what
// scripts make), and Printer, printing into {dir}/printed.pdf, whose title, pages and text follow
// the output. A script whose first line is "// mysql" also finds My, a MySQL connection to the
// MariaDB test server; in one whose first line is "// pop3", "{popport}" is the port of a POP3
// peer holding two messages for the user ivan with the password secret.
#include "NetTestSupport.h"
#include "TestServers.h"
#include "platform/db/MySQLConnection.h"
#include "platform/db/SQLiteConnection.h"
#include "platform/pascal/Engine.h"
#include "platform/pascal/ScriptError.h"
#include "platform/report/Report.h"
#include "platform/report/export/ReportExports.h"
#include "script/RuntimeHandlers.h"
#include "script/ScriptDispatcher.h"
#include "script/ScriptInterface.h"
#include "script/globals/GlobalFunctions.h"
#include "script/packs/Packs.h"
#include "script/services/Printer.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

#include "CorpusFiles.h"

using namespace kelvat;

namespace {

class DataCorpus : public TNetTest, public ::testing::WithParamInterface<std::string> {
protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "data_corpus_test";
    static char* argv[] = {name, nullptr};
    if (!qApp) new QApplication(argc, argv);
  }
  void SetUp() override {
    TNetTest::SetUp();
    ASSERT_TRUE(Dir.isValid());
    qputenv("KELVAT_REGISTRY_FILE", Dir.filePath(QStringLiteral("registry.ini")).toUtf8());
    Lite = std::make_unique<TSQLiteConnection>(Dir.filePath(QStringLiteral("app.db")));
    Lite->Execute(QStringLiteral("CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT, amount REAL, pic BLOB)"));
    Lite->Execute(QStringLiteral("INSERT INTO customers (name, amount) VALUES ('Anna', 10.5), ('Boris', 2)"));
    QFile pic(Dir.filePath(QStringLiteral("pic.bin")));
    ASSERT_TRUE(pic.open(QIODevice::WriteOnly));
    pic.write("0123456789");
    pic.close();
    Rows = Lite->Query(QStringLiteral("SELECT id, name, amount FROM customers ORDER BY id"));
    ManyRows =
        Lite->Query(QStringLiteral("WITH RECURSIVE n(id) AS (SELECT 1 UNION ALL SELECT id + 1 FROM n "
                                   "WHERE id < 150) SELECT id, 'Row ' || id AS name, id * 1.5 AS amount FROM n"));
    Report = std::make_unique<TfrxReport>(nullptr);
    ASSERT_TRUE(Report->LoadFromFile(QStringLiteral(KELVAT_FIXTURES "/report/list.fr3")));
    Report->OnDesignReport = [this](TfrxReport*) { Seen << QStringLiteral("[designer opened]"); };
    for (TfrxCustomExportFilter* f :
         {static_cast<TfrxCustomExportFilter*>(&PDF), static_cast<TfrxCustomExportFilter*>(&JPEG)})
      f->SetShowDialog(false);
    Printer()->SetOutputFileName(Dir.filePath(QStringLiteral("printed.pdf")));
  }
  void TearDown() override {
    Printer()->SetOutputFileName(QString());
    qunsetenv("KELVAT_REGISTRY_FILE");
    TNetTest::TearDown();
  }

  // Runs the script; its output, then "script error: " and the message when it ended in one.
  QString Run(const QString& source, const QList<QPair<QString, TObject*>>& objects) {
    pascal::TPascalEngine engine;
    TScriptDispatcher dispatcher{engine.Host()};
    dispatcher.Install();
    AddRuntimeHandlers(dispatcher, {});
    AddGlobalFunctions(dispatcher, {}, {});
    packs::RegisterStandardPacks(engine.Host());
    RegisterScriptInterface(engine.Host(), {});
    for (const auto& [name, object] : objects)
      engine.Host().AddObject(name, object, dynamic_cast<TPersistent*>(object)->ClassName());
    QString out;
    engine.SetWriter([&out](const QString& s) { out += s; });
    engine.SetText(source);
    if (!engine.Compile()) return QStringLiteral("compile error: %1 at %2\n").arg(engine.ErrorMsg(), engine.ErrorPos());
    try {
      engine.Execute();
    } catch (const pascal::TScriptError& e) {
      out += QStringLiteral("script error: ") + e.Message + u'\n';
    }
    return out;
  }

  // The printed file as the reader sees it: its title, its pages and their words.
  QString PrintedPdf() {
    auto run = [](const QString& program, const QStringList& args) {
      QProcess p;
      p.start(program, args);
      p.waitForFinished(10000);
      return QString::fromUtf8(p.readAllStandardOutput());
    };
    const QString file = Dir.filePath(QStringLiteral("printed.pdf"));
    QString title, pages;
    for (const QString& line : run(QStringLiteral("pdfinfo"), {file}).split(u'\n')) {
      if (line.startsWith(QLatin1String("Title:"))) title = line.mid(6).trimmed();
      if (line.startsWith(QLatin1String("Pages:"))) pages = line.mid(6).trimmed();
    }
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")})
                             .simplified()
                             .replace(QChar(0x0c), QString());
    return QStringLiteral("[printed] %1 | %2 pages | %3").arg(title, pages, text.simplified());
  }

  QTemporaryDir Dir;
  std::unique_ptr<TSQLiteConnection> Lite;
  std::unique_ptr<TDataSet> Rows, ManyRows;
  QStringList Seen;  // what the script made happen outside it, one line each
  std::unique_ptr<TfrxReport> Report;
  TfrxPDFExport PDF{nullptr};
  TfrxJPEGExport JPEG{nullptr};
  TComponent Holder{nullptr};
};

TEST_P(DataCorpus, PrintsWhatItMust) {
  const QString name = QString::fromStdString(GetParam());
  const QString fixtures = QStringLiteral(KELVAT_FIXTURES "/script/data/");
  QString script = ReadText(fixtures + name + QStringLiteral(".pas"));
  const QString expected = ReadText(fixtures + name + QStringLiteral(".out"));
  ASSERT_FALSE(script.isEmpty());
  ASSERT_FALSE(expected.isEmpty()) << "no " << name.toStdString() << ".out";
  script.replace(QStringLiteral("{dir}"), Dir.path());

  QList<QPair<QString, TObject*>> objects = {
      {QStringLiteral("Lite"), Lite.get()},         {QStringLiteral("Rows"), Rows.get()},
      {QStringLiteral("ManyRows"), ManyRows.get()}, {QStringLiteral("Report"), Report.get()},
      {QStringLiteral("PDFExport"), &PDF},          {QStringLiteral("JPEGExport"), &JPEG},
      {QStringLiteral("Holder"), &Holder}};
  std::unique_ptr<TMySQLConnection> my;
  std::function<void()> dropSchema;
  std::unique_ptr<test::TPeerProcess> pop3;
  if (script.startsWith(QLatin1String("// mysql"))) {
    KELVAT_REQUIRE_MYSQL(server);
    my = std::make_unique<TMySQLConnection>(nullptr);
    my->SetServer(server.Host);
    my->SetPort(server.Port);
    my->SetUsername(server.User);
    my->SetPassword(server.Password);
    // A schema of this run's own, dropped at the end.
    const QString schema = QStringLiteral("kelvat_data_%1").arg(QCoreApplication::applicationPid());
    my->Execute(QStringLiteral("CREATE DATABASE IF NOT EXISTS %1 CHARACTER SET utf8mb4").arg(schema));
    my->Close();
    my->SetDatabase(schema);
    dropSchema = [&my, schema] {
      my->SetDatabase(QString());
      my->Execute(QStringLiteral("DROP DATABASE IF EXISTS ") + schema);
    };
    objects.append({QStringLiteral("My"), my.get()});
  }
  if (script.startsWith(QLatin1String("// pop3"))) {
    pop3 = std::make_unique<test::TPeerProcess>(
        NetPeer("pop3_peer.py"),
        QStringList{Certificates().CertFile(QStringLiteral("good")), Certificates().KeyFile(QStringLiteral("good")),
                    QStringLiteral("ivan"), QStringLiteral("secret")});
    ASSERT_NE(pop3->Port(), 0) << pop3->Error().toStdString();
    script.replace(QStringLiteral("{popport}"), QString::number(pop3->Port()));
  }
  QString out = Run(script, objects);
  if (QFileInfo::exists(Dir.filePath(QStringLiteral("printed.pdf")))) Seen << PrintedPdf();
  for (const QString& line : Seen) out += line + u'\n';
  EXPECT_EQ(out.toStdString(), expected.toStdString());
  if (dropSchema) dropSchema();
}

INSTANTIATE_TEST_SUITE_P(Scripts, DataCorpus,
                         ::testing::ValuesIn(CorpusScripts(QStringLiteral(KELVAT_FIXTURES "/script/data"))),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
