// Init's order of stages and its four end states, with the stages recorded by a fake and every
// message read from the recorder; and the command line rules for "/debug" and the folder.
#include "RecordingInitStages.h"
#include "forms/StartupFlags.h"
#include "platform/vcl/RecorderUserInterface.h"
#include "shell/Startup.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "QtPrint.h"

namespace {

// Each fixture test sets switches on a TRecordingInitStages, passes it with a TStartupState to
// RunStartup, and then compares the stage log, the recorded dialogs and the state that is left.
// Switches must be set before the run, as the log is only read afterwards. ScriptEnabled and
// DisableConnectDialog are globals outside that state, so the fixture resets them around every
// test. Tests with several starts make new stages for each, so that every log begins empty, while
// the dialog recorder is shared and has to be cleared between starts wherever messages are
// compared. The CommandLine tests use none of this and check how arguments and PATH lead to the
// application folder and name.
class StartupTest : public ::testing::Test {
protected:
  void SetUp() override {
    ScriptEnabled = false;
    DisableConnectDialog = false;
    // The trailing slash is part of the value: AppPath joins names to it by plain concatenation.
    State.AppFolder = App.path() + "/";
    // Also names the last folder of the settings path when settings go under application data.
    State.ExeName = "contacts";
  }
  // The two flags outlive the fixture, so a value left true would change tests that run later in
  // the same process.
  void TearDown() override {
    ScriptEnabled = false;
    DisableConnectDialog = false;
  }
  QString AppPath(const QString& name) const { return State.AppFolder + name; }
  // An empty file is enough, because the fake stages open no real database and start-up is tested
  // only on whether the file is there.
  void Touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  void Run() { RunStartup(Stages, nullptr, nullptr, State); }

  QTemporaryDir App;
  TScopedRecorder Recorder;
  TRecordingInitStages Stages;
  TStartupState State;
};

TEST_F(StartupTest, FirstSQLiteStartCreatesTheSchemaAndFillsTheLists) {
  ScriptEnabled = true;
  Run();
  const QString db = AppPath("sqlite.db");
  // The whole log is compared, so a stage added, dropped or moved fails here. The script runs once
  // the connection is open but before the schema, the tables are made between BEGIN and COMMIT,
  // and the lists are filled last, when the tables they read exist.
  EXPECT_EQ(Stages.Log, QStringList({"SetLanguage",
                                     "IsSettingsInAppData",
                                     "UseSettingsDir(" + State.AppFolder + ")",
                                     "LoadForms(" + AppPath("forms.xml") + ")",
                                     "LoadGridsSettings",
                                     "ReadMySQLSettings",
                                     "UseIdentifierQuote(\")",
                                     "ReadOptionsSettings",
                                     "UseDatabaseFile(" + db + ")",
                                     "OpenSQLiteDatabase(" + db + ")",
                                     "ConnectSQLite",
                                     "RunScript",
                                     "BuildCreateTableSQL(" + AppPath("tables.ini") + ",)",
                                     "ExecSQLite(BEGIN)",
                                     "ExecSQLite(CREATE TABLE a)",
                                     "ExecSQLite(CREATE TABLE b)",
                                     "ExecSQLite(COMMIT)",
                                     "OpenSQLiteQuery(SELECT name FROM sqlite_master WHERE type = \"table\")",
                                     "LoadTablesIni(" + AppPath("tables.ini") + ")",
                                     "RegisterReportFunctions",
                                     "FillDictionaries()"}));
  EXPECT_EQ(State.End, TInitEnd::DatabaseReady);
  EXPECT_TRUE(State.DatabaseReady);
  EXPECT_EQ(State.IdentifierQuote, "\"");
  EXPECT_TRUE(Recorder->Calls().isEmpty());
}

// The schema is brought up to tables.ini on every start, not only for a new file, so a first
// start that failed before its tables were made is made good by the next.
TEST_F(StartupTest, ExistingDatabaseGetsTheSchemaAndThePackIsLoaded) {
  Touch(AppPath("sqlite.db"));
  Touch(AppPath("GRAPHICS.DLL"));  // found regardless of letter case
  Run();
  // BEGIN, the two CREATE TABLE statements and COMMIT: the same four as for a new file.
  EXPECT_EQ(Stages.Log.filter("ExecSQLite").size(), 4);
  EXPECT_FALSE(Stages.Names().contains("RunScript"));  // the script is not enabled
  EXPECT_TRUE(Stages.Log.contains("DecompressPictures(" + AppPath("GRAPHICS.DLL") + ",)"));
  // Only the relative places are checked, so the pack may not move out of the span between the
  // grid settings and the MySQL settings, while other stages may change freely.
  EXPECT_LT(Stages.Names().indexOf("LoadGridsSettings"), Stages.Names().indexOf("DecompressPictures"));
  EXPECT_LT(Stages.Names().indexOf("DecompressPictures"), Stages.Names().indexOf("ReadMySQLSettings"));
  EXPECT_EQ(State.End, TInitEnd::DatabaseReady);
}

// A configured file is opened under the name its existence was checked by, however it is
// written: with slashes, with backslashes, below the application folder.
TEST_F(StartupTest, ConfiguredServerFileIsOpenedAsChecked) {
  QTemporaryDir elsewhere;
  const QString configured = elsewhere.path() + "/data.db";
  Touch(configured);
  // Both configured files have to exist beforehand; a missing one would end start-up with
  // SQLiteFileMissing before anything is opened.
  Touch(AppPath("local.db"));
  // For a file /tmp/x/data.db the second case writes \tmp\x\data.db and must open /tmp/x/data.db.
  // The third gives a bare name, which is looked up below the application folder.
  const struct {
    const char* name;
    QString server;
    QString opened;
  } cases[] = {
      {"native", configured, configured},
      {"Windows separators", QString(configured).replace('/', '\\'), configured},
      {"below the application folder", "local.db", AppPath("local.db")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TRecordingInitStages stages;
    stages.Server = c.server;
    // Each start works on a copy, so the database file and end state found in one case cannot pass
    // for the result of the next.
    TStartupState state = State;
    RunStartup(stages, nullptr, nullptr, state);
    EXPECT_EQ(state.DatabaseFile, c.opened);
    EXPECT_TRUE(stages.Log.contains("OpenSQLiteDatabase(" + c.opened + ")")) << stages.Log.join('|').toStdString();
    EXPECT_TRUE(stages.Names().contains("BuildCreateTableSQL"));
    EXPECT_EQ(state.End, TInitEnd::DatabaseReady);
  }
  EXPECT_FALSE(QFile::exists(AppPath("sqlite.db")));
  EXPECT_TRUE(Recorder->Calls().isEmpty());
}

TEST_F(StartupTest, MissingServerFileShowsOptionsAndEndsStartUp) {
  // The script is enabled so that its absence from the stages below shows that start-up ended
  // before it, not that it was switched off.
  ScriptEnabled = true;
  Stages.Server = App.path() + "/gone.db";
  Run();
  EXPECT_EQ(State.End, TInitEnd::SQLiteFileMissing);
  EXPECT_FALSE(State.DatabaseReady);
  const QStringList names = Stages.Names();
  // Takes everything from ReadOptionsSettings to the end of the log, which proves that nothing
  // runs after the options dialog.
  EXPECT_EQ(names.mid(names.indexOf("ReadOptionsSettings")),
            QStringList({"ReadOptionsSettings", "UseDatabaseFile", "ShowOptionsDialog"}));
  ASSERT_EQ(Recorder->Calls().size(), 1);
  const TUICall& box = Recorder->Calls()[0];
  EXPECT_EQ(box.Kind, "MessageDlg");
  EXPECT_EQ(box.Caption, "<Error>");
  EXPECT_EQ(box.Text, "<The_database_file_is_not_found>\r" + Stages.Server);
  EXPECT_EQ(box.Icon, TMsgDlgType::mtInformation);
  EXPECT_EQ(box.Buttons, TMsgDlgButtons(mbOK));
}

TEST_F(StartupTest, SQLiteFailuresAndWhatFollowsThem) {
  {
    TRecordingInitStages stages;
    stages.ConnectRaisesDatabaseError = true;
    RunStartup(stages, nullptr, nullptr, State);
    // value(0) gives an empty call when no message was recorded, so a missing message fails the
    // comparison instead of reading past the end of the list.
    EXPECT_EQ(Recorder->CallsOf("ShowMessage").value(0).Text,
              "Exception raised with messageunable to open database file");
    EXPECT_TRUE(stages.Names().contains("FillDictionaries"));  // start-up goes on
  }
  Recorder->Clear();
  {
    TRecordingInitStages stages;
    // Three tables instead of the fake's usual two, so that the message has to list more than one
    // skipped table.
    stages.Schema = QStringList{"CREATE TABLE a", "CREATE TABLE b", "CREATE TABLE c"};
    stages.FailingStatement = "CREATE TABLE a";
    RunStartup(stages, nullptr, nullptr, State);
    // What ran before the failure is kept; the rest waits for the next start.
    EXPECT_EQ(stages.Log.filter("ExecSQLite"),
              QStringList({"ExecSQLite(BEGIN)", "ExecSQLite(CREATE TABLE a)", "ExecSQLite(COMMIT)"}));
    // A failure at a table names the file and that table, then lists the ones not tried: a fails,
    // so b and c are skipped.
    EXPECT_EQ(Recorder->Messages(), QStringList({"Exception raised with message: " + AppPath("tables.ini") +
                                                 ", table \"a\": near \"x\": syntax error\rTables skipped: b, c"}));
    EXPECT_TRUE(State.DatabaseReady);
  }
  Recorder->Clear();
  {
    // A transaction that cannot begin (the file is locked) skips every table and commits nothing.
    TRecordingInitStages stages;
    stages.FailingStatement = "BEGIN";
    RunStartup(stages, nullptr, nullptr, State);
    EXPECT_EQ(stages.Log.filter("ExecSQLite"), QStringList({"ExecSQLite(BEGIN)"}));
    // No table is named as the cause, since the failure came before the first one, and all of them
    // count as skipped.
    EXPECT_EQ(Recorder->Messages(),
              QStringList({"Exception raised with message: near \"x\": syntax error\rTables skipped: a, b"}));
    EXPECT_TRUE(State.DatabaseReady);
  }
  Recorder->Clear();
  {
    TRecordingInitStages stages;
    // This failure gives one error box and no more: the run still ends as DatabaseReady.
    stages.ProbeRaises = true;
    RunStartup(stages, nullptr, nullptr, State);
    ASSERT_EQ(Recorder->Calls().size(), 1);
    EXPECT_EQ(Recorder->Calls()[0].Caption, "Error");
    EXPECT_EQ(Recorder->Calls()[0].Text, "Exception raised with message: \rdatabase disk image is malformed");
    EXPECT_EQ(Recorder->Calls()[0].Icon, TMsgDlgType::mtError);
    EXPECT_EQ(State.End, TInitEnd::DatabaseReady);
  }
}

// Only database errors on connecting are turned into a message. Any other exception passes through
// RunStartup to the caller, and the stages after the connection are not reached.
TEST_F(StartupTest, NonDatabaseErrorOnConnectLeavesStartUp) {
  Stages.ConnectRaisesOther = true;
  EXPECT_THROW(Run(), EInvalidOperation);
  EXPECT_FALSE(Stages.Names().contains("LoadTablesIni"));
}

TEST_F(StartupTest, MySQLConnectedRunsScriptThenSchemaBetweenKeyChecks) {
  ScriptEnabled = true;
  Stages.IsMySQL = true;
  Stages.Connected = true;
  Run();
  const QStringList names = Stages.Names();
  // The connection is asked for after the script, which may itself connect. Key checks are off
  // while the tables are made, so a table can refer to one that comes later in the list. There is
  // no BEGIN or COMMIT as with SQLite; MySQL commits each CREATE TABLE by itself.
  EXPECT_EQ(
      Stages.Log.mid(names.indexOf("ReadMySQLSettings")),
      QStringList({"ReadMySQLSettings", "UseIdentifierQuote(`)", "HideDatabaseLocationTab", "MySQLLogin", "RunScript",
                   "MySQLConnected", "BuildCreateTableSQL(" + AppPath("tables.ini") + ",)",
                   "ExecMySQLQuery(SET foreign_key_checks = 0;)", "ExecMySQLQuery(CREATE TABLE a)",
                   "ExecMySQLQuery(CREATE TABLE b)", "ExecMySQLQuery(SET foreign_key_checks = 1;)",
                   "LoadTablesIni(" + AppPath("tables.ini") + ")", "RegisterReportFunctions", "FillDictionaries()"}));
  // The options that lead to a database file are read only on the SQLite path.
  EXPECT_FALSE(names.contains("ReadOptionsSettings"));
  EXPECT_EQ(State.End, TInitEnd::DatabaseReady);
}

TEST_F(StartupTest, MySQLEndStates) {
  struct Case {
    const char* name;
    // What the case sets up, in the order the rows below give it; the fields after it are what
    // start-up must make of that.
    bool scriptEnabled, disableDialog, loginRaises, connected, scriptConnects;
    TInitEnd end;
    QStringList messages;
    // Whether the lists were filled, tables.ini was loaded and the login was shown.
    bool filled, tablesLoaded, loginShown;
  };
  // The last two cases differ in the disabled login dialog. The script connects in both, but only
  // the run that showed the login ends as DatabaseReady and fills the lists; the other stays
  // DatabaseNotReady, though tables.ini is still loaded.
  const Case cases[] = {
      {"login raises",
       true,
       false,
       true,
       false,
       false,
       TInitEnd::MySQLLoginFailed,
       {"Can't connect to MySQL server"},
       false,
       false,
       true},
      {"login cancelled", false, false, false, false, false, TInitEnd::DatabaseNotReady, {}, false, true, true},
      {"script connects after a cancelled login",
       true,
       false,
       false,
       false,
       true,
       TInitEnd::DatabaseReady,
       {},
       true,
       true,
       true},
      {"login skipped, script connects",
       true,
       true,
       false,
       false,
       true,
       TInitEnd::DatabaseNotReady,
       {},
       false,
       true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder->Clear();
    // Both globals are set in every round, so no case inherits them from the one before.
    ScriptEnabled = c.scriptEnabled;
    DisableConnectDialog = c.disableDialog;
    TRecordingInitStages stages;
    stages.IsMySQL = true;
    stages.LoginRaises = c.loginRaises;
    stages.Connected = c.connected;
    stages.ScriptConnects = c.scriptConnects;
    TStartupState state = State;
    RunStartup(stages, nullptr, nullptr, state);
    EXPECT_EQ(state.End, c.end);
    EXPECT_EQ(state.DatabaseReady, c.end == TInitEnd::DatabaseReady);
    EXPECT_EQ(Recorder->Messages(), c.messages);
    const QStringList names = stages.Names();
    EXPECT_EQ(names.contains("FillDictionaries"), c.filled);
    EXPECT_EQ(names.contains("LoadTablesIni"), c.tablesLoaded);
    // The report functions go with tables.ini and not with the database: both stages run after a
    // cancelled login, and neither after a login that raised.
    EXPECT_EQ(names.contains("RegisterReportFunctions"), c.tablesLoaded);
    EXPECT_EQ(names.contains("MySQLLogin"), c.loginShown);
    // Without a ready database no statement is sent, not even the switch of the key checks.
    EXPECT_EQ(names.contains("ExecMySQLQuery"), c.end == TInitEnd::DatabaseReady);
    // A cancelled or skipped login does not hold the script back; only a login that raises does.
    EXPECT_EQ(names.contains("RunScript"), c.scriptEnabled && !c.loginRaises);
  }
}

TEST_F(StartupTest, MySQLSchemaFailureStopsTheLoopButKeyChecksComeBack) {
  Stages.IsMySQL = true;
  Stages.Connected = true;
  Stages.FailingStatement = "CREATE TABLE a";
  Run();
  EXPECT_FALSE(Stages.Log.contains("ExecMySQLQuery(CREATE TABLE b)"));
  // The switch is a session setting, so if the failure also skipped this statement, foreign keys
  // would go unchecked for the rest of the connection.
  EXPECT_EQ(Stages.Log.filter("foreign_key_checks = 1").size(), 1);
  EXPECT_EQ(Recorder->Messages(), QStringList({"Exception raised with message: " + AppPath("tables.ini") +
                                               ", table \"a\": Table definition is wrong\rTables skipped: b"}));
}

TEST_F(StartupTest, SettingsFolderUnderApplicationData) {
  QTemporaryDir appData;
  Stages.SettingsInAppData = true;
  Stages.SpecialFolder = appData.path();
  Run();
  // The path ends in State.ExeName, here contacts, so applications with different names keep
  // separate settings. Start-up makes the missing folders itself, as only the temporary folder
  // exists beforehand.
  const QString expected = appData.path() + "/Pellvane/Configs/contacts/";
  EXPECT_EQ(State.SettingsDir, expected);
  EXPECT_TRUE(QDir(expected).exists());
  EXPECT_TRUE(Stages.Log.contains("GetSpecialFolderPath(26)"));
  EXPECT_TRUE(Stages.Log.contains("UseSettingsDir(" + expected + ")"));
  EXPECT_TRUE(Recorder->Calls().isEmpty());
}

TEST_F(StartupTest, SettingsFolderThatCannotBeMadeStaysInTheApplicationFolder) {
  QTemporaryDir appData;
  Touch(appData.path() + "/Pellvane");  // a file where the folder should go
  Stages.SettingsInAppData = true;
  Stages.SpecialFolder = appData.path();
  Run();
  // The failure costs only the separate folder: settings fall back to the application folder,
  // after one message.
  EXPECT_EQ(State.SettingsDir, State.AppFolder);
  ASSERT_EQ(Recorder->Calls().size(), 1);
  EXPECT_EQ(Recorder->Calls()[0].Text, "Can't create directory for settings.ini");
  EXPECT_EQ(Recorder->Calls()[0].Caption, "Error");
  EXPECT_EQ(Recorder->Calls()[0].Icon, TMsgDlgType::mtNone);
  EXPECT_EQ(Recorder->Calls()[0].Buttons, TMsgDlgButtons(mbOK));
  EXPECT_EQ(State.End, TInitEnd::DatabaseReady);  // start-up carries on
}

}  // namespace

// The program name is the first entry of the list, so "first argument" means the second entry.
// Letter case counts, and /debug after a folder is not seen.
TEST(CommandLine, DebugCountsOnlyAsTheExactFirstArgument) {
  struct Case {
    QStringList arguments;
    bool debug;
  };
  const Case cases[] = {
      {{"kelvat", "/debug"}, true},
      {{"kelvat", "/debug", "/apps/a"}, true},
      {{"kelvat", "/DEBUG"}, false},
      {{"kelvat", "/Debug", "/apps/a"}, false},
      {{"kelvat", "/apps/a", "/debug"}, false},
      {{"kelvat", "debug"}, false},
      {{"kelvat"}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsDebugRun(c.arguments), c.debug) << c.arguments.join(' ').toStdString();
}

TEST(CommandLine, ApplicationFolderComesFromTheArgumentOrTheExecutable) {
  struct Case {
    QStringList arguments;
    QString folder;
    // The last part of the folder argument, or the executable's own file name when no folder is
    // given: /apps/contacts gives contacts, with or without a slash at its end.
    QString exeName;
  };
  // A leading /debug is passed over, so the folder may follow it; with nothing after it the
  // executable's folder is used. The folder always comes back with one slash at its end.
  const Case cases[] = {
      {{"/opt/kelvat/bin/kelvat"}, "/opt/kelvat/bin/", "kelvat"},
      {{"/apps/shop/shop"}, "/apps/shop/", "shop"},
      {{"/opt/kelvat/bin/kelvat", "/apps/contacts"}, "/apps/contacts/", "contacts"},
      {{"/opt/kelvat/bin/kelvat", "/apps/contacts/"}, "/apps/contacts/", "contacts"},
      {{"/opt/kelvat/bin/kelvat", "/debug", "/apps/contacts"}, "/apps/contacts/", "contacts"},
      {{"/opt/kelvat/bin/kelvat", "/debug"}, "/opt/kelvat/bin/", "kelvat"},
      // Not "/debug": taken as the application folder, relative to the working folder.
      {{"/opt/kelvat/bin/kelvat", "/DEBUG"}, "/DEBUG/", "DEBUG"},
  };
  for (const Case& c : cases) {
    QString exeName;
    EXPECT_EQ(ApplicationFolder(c.arguments, &exeName), c.folder) << c.arguments.join(' ').toStdString();
    EXPECT_EQ(exeName, c.exeName);
  }
}

// Started by its bare name, the program is where PATH found it; a link there keeps its own folder.
TEST(CommandLine, BareProgramNameIsFoundThroughPath) {
  QTemporaryDir bin, apps;
  const QString program = bin.filePath("kelvat-path-test");
  {
    QFile file(program);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A search through PATH passes over files that may not be executed, so the empty file needs
    // the owner's execute right to be found.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  ASSERT_TRUE(QFile::link(program, apps.filePath("kelvat-path-test")));
  // PATH belongs to the whole process. The loop uses only EXPECT checks, which do not leave the
  // test, so the line that puts the old value back is reached even after a mismatch.
  const QByteArray savedPath = qgetenv("PATH");
  for (const QString& first : {bin.path(), apps.path()}) {
    qputenv("PATH", (first + ":/usr/bin").toUtf8());
    QString exeName;
    // In the second round the name is found as a link in apps, and the folder must be that of the
    // link, not the one in bin that it points to.
    EXPECT_EQ(ApplicationFolder({"kelvat-path-test"}, &exeName), first + "/");
    EXPECT_EQ(exeName, "kelvat-path-test");
  }
  qputenv("PATH", savedPath);
}

TEST_F(StartupTest, MissingApplicationFolderIsSaidAsSuch) {
  // This folder is never made, only its parent exists.
  State.AppFolder = App.path() + "/gone/";
  try {
    Run();
    // Reached only when Run returns normally, which would mean the missing folder went unnoticed.
    FAIL() << "start-up went on";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "The application folder " + State.AppFolder + " does not exist");
  }
  // The check comes before the forms are loaded, so the user is told of the folder and not of a
  // missing forms.xml.
  EXPECT_FALSE(Stages.Names().contains("LoadForms"));
}
