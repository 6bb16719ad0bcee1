// The real kelvat under the test X display on application folders that once made start-up or
// shut-down go wrong: a show or close procedure that fails, a database path written with
// backslashes, a script folder in other letter case, a first start that failed before its
// tables were made, a tables.ini whose names and types carry SQL, a settings.ini that links out
// of the folder, and a start by the program's bare name through PATH.
#include "KelvatRun.h"
#include "TestServers.h"
#include "X11Windows.h"

#include "platform/db/SQLiteConnection.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace {

const QString MainCaption = QStringLiteral("Start-up test application");

void WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray FormsXml(bool scriptEnabled, const char* handlers = "") {
  return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<main>\n  <frmMain Caption=\"") +
         MainCaption.toUtf8() + "\" Width=\"400\" Height=\"200\" ScriptEnabled=\"" +
         (scriptEnabled ? "True" : "False") + "\" " + handlers + "/>\n</main>\n";
}

// The tables of a SQLite file, by name.
QStringList Tables(const QString& databaseFile) {
  TSQLiteConnection db(databaseFile);
  db.SetFailIfMissing(true);
  QStringList names;
  auto rows = db.Query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
  for (rows->First(); !rows->Eof(); rows->Next()) names << rows->Fields(0).AsString();
  return names;
}

class StartupEndToEnd : public ::testing::Test {
protected:
  void SetUp() override {
    KELVAT_REQUIRE_DISPLAY(displayName);
    ASSERT_TRUE(FApp.isValid() && FOut.isValid());
    ASSERT_FALSE(KelvatBinary().isEmpty()) << "no kelvat binary in " KELVAT_BINARY_DIR;
    FDisplay = std::make_unique<TX11Display>(displayName);
    ASSERT_TRUE(FDisplay->IsOpen()) << "cannot open " << displayName.toStdString();
    FDisplayName = displayName;
  }
  void TearDown() override {
    if (FProcess && FProcess->state() != QProcess::NotRunning) {
      FProcess->kill();
      FProcess->waitForFinished(5000);
    }
  }

  QString App(const QString& name = QString()) const { return FApp.filePath(name); }

  // Starts kelvat on the application folder (or as program with arguments, from folder).
  void Start(const QString& program, const QStringList& arguments, const QString& folder = QString(),
             const QString& path = QString()) {
    FProcess = std::make_unique<QProcess>();
    QProcessEnvironment environment = KelvatEnvironment(FDisplayName, FOut.filePath(QStringLiteral(".config")));
    if (!path.isEmpty()) environment.insert(QStringLiteral("PATH"), path);
    FProcess->setProcessEnvironment(environment);
    FProcess->setStandardOutputFile(FOut.filePath(QStringLiteral("output.txt")));
    FProcess->setStandardErrorFile(FOut.filePath(QStringLiteral("errors.txt")));
    FProcess->setWorkingDirectory(folder.isEmpty() ? FOut.path() : folder);
    FProcess->start(program, arguments);
    ASSERT_TRUE(FProcess->waitForStarted(10000));
  }
  void Start() { Start(KelvatBinary(), {FApp.path()}); }

  // The first window of the run, expected to be a message box; closed once it is there.
  void CloseBox(const QString& what) {
    const unsigned long box = FDisplay->WaitForWindowOtherThan(*FProcess, MainCaption);
    ASSERT_NE(box, 0u) << "no box for " << what.toStdString() << "; errors: " << Errors();
    FDisplay->RequestClose(box);
  }
  unsigned long MainWindow() {
    const unsigned long window = FDisplay->WaitForWindowOf(*FProcess, MainCaption);
    EXPECT_NE(window, 0u) << "no main window appeared; errors: " << Errors();
    return window;
  }
  // Waits for the end; the exit code, or -1 when the program did not end.
  int End() {
    if (!FProcess->waitForFinished(20000)) return -1;
    return FProcess->exitStatus() == QProcess::NormalExit ? FProcess->exitCode() : -1;
  }
  int CloseAndEnd(unsigned long window) {
    FDisplay->RequestClose(window);
    return End();
  }
  QStringList Output() const {
    return QString::fromUtf8(ReadFile(FOut.filePath(QStringLiteral("output.txt")))).split(QLatin1Char('\n'));
  }
  std::string Errors() const { return ReadFile(FOut.filePath(QStringLiteral("errors.txt"))).toStdString(); }

  QTemporaryDir FApp, FOut;
  QString FDisplayName;
  std::unique_ptr<TX11Display> FDisplay;
  std::unique_ptr<QProcess> FProcess;
};

// A show procedure that fails shows its error and the window still appears; a close procedure
// that fails shows its error and the program still ends.
TEST_F(StartupEndToEnd, WindowShowsAndProgramEndsAfterFailingShowAndCloseProcedures) {
  const struct {
    const char* name;
    const char* script;
  } cases[] = {
      {"procedures that raise",
       "procedure frmMainShow(Sender: String; Action: String);\nbegin\n  raise Exception.Create('show failed');\nend;\n"
       "procedure frmMainClose(Sender: String; Action: String);\nbegin\n  WriteLn('closing');\n"
       "  raise Exception.Create('close failed');\nend;\nbegin\nend.\n"},
      {"procedures with too few parameters",
       "procedure frmMainShow(Sender: String);\nbegin\nend;\n"
       "procedure frmMainClose(Sender: String);\nbegin\n  WriteLn('closing');\nend;\nbegin\nend.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(App("forms.xml"), FormsXml(true, "dbOnShow=\"frmMainShow\" dbOnClose=\"frmMainClose\""));
    WriteFile(App("Script/script.pas"), c.script);
    Start();
    CloseBox("the show procedure");
    const unsigned long window = MainWindow();
    ASSERT_NE(window, 0u);
    FDisplay->RequestClose(window);
    CloseBox("the close procedure");
    EXPECT_EQ(End(), 0) << Errors();
  }
}

// A database path written with backslashes opens the configured file: its rows are there, the
// schema goes into it, and no file named after the written path is made anywhere.
TEST_F(StartupEndToEnd, BackslashDatabasePathOpensTheConfiguredFile) {
  QTemporaryDir data;
  const QString databaseFile = data.filePath(QStringLiteral("data.db"));
  {
    TSQLiteConnection db(databaseFile);
    db.Execute(QStringLiteral("CREATE TABLE keep (v TEXT); INSERT INTO keep VALUES ('mine')"));
  }
  WriteFile(App("forms.xml"), FormsXml(false));
  WriteFile(App("tables.ini"), "[items]\n-title=TEXT\n");
  WriteFile(
      App("settings.ini"),
      "[Options]\r\nserver=" + QString(databaseFile).replace(QLatin1Char('/'), QLatin1Char('\\')).toUtf8() + "\r\n");
  Start();
  EXPECT_EQ(CloseAndEnd(MainWindow()), 0) << Errors();
  EXPECT_EQ(Tables(databaseFile), QStringList({"items", "keep", "sqlite_sequence"}));
  TSQLiteConnection db(databaseFile);
  EXPECT_EQ(db.Query(QStringLiteral("SELECT v FROM keep"))->Fields(0).AsString(), QStringLiteral("mine"));
  EXPECT_FALSE(QFile::exists(App("sqlite.db")));
  for (const QString& folder : {App(), FOut.path(), data.path()})
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).filter(QStringLiteral("\\")).isEmpty()) << folder.toStdString();
}

// The script of the designer's file system, where letter case does not count, runs as it is.
TEST_F(StartupEndToEnd, ScriptInOtherLetterCaseRuns) {
  WriteFile(App("forms.xml"), FormsXml(true));
  WriteFile(App("script/Script.pas"), "begin\n  WriteLn('script ran');\nend.\n");
  Start();
  EXPECT_EQ(CloseAndEnd(MainWindow()), 0) << Errors();
  EXPECT_TRUE(Output().contains(QStringLiteral("script ran"))) << Output().join('|').toStdString();
}

// A first start that failed in the script's main block, before the schema, left a database file
// without tables; the next start builds them.
TEST_F(StartupEndToEnd, SecondStartAfterAFailedFirstBuildsTheSchema) {
  WriteFile(App("forms.xml"), FormsXml(true));
  WriteFile(App("tables.ini"), "[items]\n-title=TEXT\n");
  WriteFile(App("Script/script.pas"), "begin\n  raise Exception.Create('first start fails');\nend.\n");
  Start();
  CloseBox("the failed main block");
  EXPECT_EQ(End(), 1) << Errors();
  ASSERT_TRUE(QFile::exists(App("sqlite.db")));
  EXPECT_TRUE(Tables(App("sqlite.db")).isEmpty());

  WriteFile(App("Script/script.pas"), "begin\nend.\n");
  Start();
  EXPECT_EQ(CloseAndEnd(MainWindow()), 0) << Errors();
  EXPECT_TRUE(Tables(App("sqlite.db")).contains(QStringLiteral("items")));
}

// A tables.ini whose section name closes its quote, whose type attaches a file and whose tables
// follow them changes nothing but its own tables: the quote stays in the name, the type is
// refused with a message, and what follows waits for a sound file.
TEST_F(StartupEndToEnd, HostileTablesIniChangesNothingButItsOwnTables) {
  const QString attached = FOut.filePath(QStringLiteral("attached.db"));
  {
    TSQLiteConnection db(App("sqlite.db"));
    db.Execute(QStringLiteral("CREATE TABLE keep (v TEXT); INSERT INTO keep VALUES ('mine')"));
  }
  const QByteArray hostileName = "t\" (x); DROP TABLE keep; CREATE TABLE \"u";
  WriteFile(App("forms.xml"), FormsXml(false));
  WriteFile(App("tables.ini"), "[" + hostileName +
                                   "]\n-title=TEXT\n"
                                   "[attach]\n_f=TEXT); ATTACH DATABASE '" +
                                   attached.toUtf8() +
                                   "' AS x; CREATE TABLE x.y (z TEXT\n"
                                   "[later]\n_n=INTEGER\n");
  Start();
  CloseBox("the refused type");
  EXPECT_EQ(CloseAndEnd(MainWindow()), 0) << Errors();
  EXPECT_EQ(Tables(App("sqlite.db")), QStringList({"keep", "sqlite_sequence", QString::fromUtf8(hostileName)}));
  TSQLiteConnection db(App("sqlite.db"));
  EXPECT_EQ(db.Query(QStringLiteral("SELECT v FROM keep"))->Fields(0).AsString(), QStringLiteral("mine"));
  EXPECT_FALSE(QFile::exists(attached));
}

// A settings.ini that links out of the folder: a start and a close leave the link and its
// target as they were.
TEST_F(StartupEndToEnd, SettingsLinkTargetIsUntouched) {
  QTemporaryDir shared;
  const QString target = shared.filePath(QStringLiteral("shared-settings.ini"));
  const QByteArray settings = "[Options]\r\nVisibleReport=1\r\n";
  WriteFile(target, settings);
  QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  const QDateTime stamp = QFileInfo(target).lastModified();
  WriteFile(App("forms.xml"), FormsXml(false));
  ASSERT_TRUE(QFile::link(target, App("settings.ini")));
  Start();
  EXPECT_EQ(CloseAndEnd(MainWindow()), 0) << Errors();
  EXPECT_TRUE(QFileInfo(App("settings.ini")).isSymLink());
  EXPECT_EQ(ReadFile(target), settings);
  EXPECT_EQ(QFileInfo(target).lastModified(), stamp);
}

// Started by its bare name from another folder, with a link to it in the application folder on
// PATH, the program finds that folder: its window carries the folder's caption.
TEST_F(StartupEndToEnd, BareNameThroughPathFindsTheApplicationFolder) {
  WriteFile(App("forms.xml"), FormsXml(false));
  ASSERT_TRUE(QFile::link(KelvatBinary(), App("kelvat")));
  QTemporaryDir elsewhere;
  Start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exec kelvat")}, elsewhere.path(),
        FApp.path() + QStringLiteral(":") + qEnvironmentVariable("PATH"));
  EXPECT_EQ(CloseAndEnd(MainWindow()), 0) << Errors();
}

}  // namespace
