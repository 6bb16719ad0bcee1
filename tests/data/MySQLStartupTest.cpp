// Init's MySQL branch run by the program's own start-up stages on a real main form and login
// dialog against the MariaDB test server: a login that connects runs the schema between the two
// foreign-key switches and makes the database ready; a cancelled login and the directive that
// leaves the connection to the script both leave it not ready with no schema statement run.
#include "TestServers.h"
#include "data/DatabaseGlobals.h"
#include "data/SettingsStore.h"
#include "data/StoredPassword.h"
#include "data/frmMySQLLogin.h"
#include "data/frmOptionsKelvat.h"
#include "forms/StartupFlags.h"
#include "platform/db/DataSet.h"
#include "platform/db/MySQLConnection.h"
#include "platform/rtl/IniFile.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/RecorderUserInterface.h"
#include "platform/vcl/StdCtrls.h"
#include "shell/InitStages.h"
#include "shell/Startup.h"
#include "shell/frmMainKelvat.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

namespace {

const QString Database = QStringLiteral("kelvat_login_startup");

class MySQLStartupTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "mysql_startup_test";
    static char* argv[] = {name, nullptr};
    if (!qApp) new QApplication(argc, argv);
  }
  void SetUp() override {
    ASSERT_TRUE(FTemp.isValid());
    qputenv("KELVAT_REGISTRY_FILE", FTemp.filePath("registry.ini").toUtf8());
    FAppFolder = FTemp.path() + "/shop/";
    QDir().mkpath(FAppFolder);
    for (const char* file : {"forms.xml", "tables.ini"})
      ASSERT_TRUE(QFile::copy(QStringLiteral(KELVAT_FIXTURES "/login/mysqlapp/") + file, FAppFolder + file));
    frmMySQLLogin = &Login;
    frmOptionsKelvat = &Options;
    Login.SetLoginTimeout(5);
  }
  void TearDown() override {
    frmMySQLLogin = nullptr;
    frmOptionsKelvat = nullptr;
    ScriptEnabled = false;
    DisableConnectDialog = false;
    qunsetenv("KELVAT_REGISTRY_FILE");
    SetDatabaseConnections(nullptr, nullptr);
    SetDialect(false);
    if (FAdmin) FAdmin->ExecSQL("DROP DATABASE IF EXISTS " + Database);
  }
  // settings.ini selecting the test server's fresh database, with the password stored.
  void UseServer(const kelvat::test::TMySqlServer& server) {
    FAdmin = std::make_unique<TMySQLConnection>();
    FAdmin->SetServer(server.Host);
    FAdmin->SetPort(server.Port);
    FAdmin->SetUsername(server.User);
    FAdmin->SetPassword(server.Password);
    FAdmin->Connect();
    FAdmin->ExecSQL("DROP DATABASE IF EXISTS " + Database);
    FAdmin->ExecSQL("CREATE DATABASE " + Database);
    TIniFile ini(FAppFolder + "settings.ini");
    ini.WriteString("Options", "DBMS", "mysql");
    ini.WriteString("mysql", "host", server.Host);
    ini.WriteInteger("mysql", "port", server.Port);
    ini.WriteString("mysql", "username", server.User);
    ini.WriteString("mysql", "database", Database);
    ini.WriteBool("mysql", "savepassword", true);
    // The password is stored under the name start-up gives this application.
    QString exeName;
    ApplicationFolder({"/opt/kelvat/kelvat", FAppFolder}, &exeName);
    SetSettingsExeName(exeName);
    QString ignored;
    StoredPassword(server.Password, false, ignored);
  }
  // One start; onLogin acts on the login dialog while it is shown. The statements the main
  // form's MySQL connection ran come back.
  QStringList Start(TStartupState& state, const std::function<void()>& onLogin) {
    TfrmMainKelvat form(nullptr);
    form.SetArguments({"/opt/kelvat/kelvat", FAppFolder});
    QStringList statements;
    form.MySQLConnection->SetTrace([&](const QString& sql) { statements.append(sql); });
    TInitStages stages(form);
    state.AppFolder = FAppFolder;
    state.ExeName = "kelvat";
    // Bound to a guard of this call: when no dialog runs a nested loop, the call must not be
    // left pending for a later test's loop, with this one's locals gone.
    QObject guard;
    QTimer::singleShot(0, &guard, [&] {
      FLoginShown = Login.Visible();
      onLogin();
      if (Login.Visible() && Login.ModalResult() == mrNone) Login.Close();
    });
    RunStartup(stages, &form, &form, state);
    Connected = form.MySQLConnection->Connected();
    form.MySQLConnection->Disconnect();
    return statements;
  }
  QStringList Tables() {
    auto rows = FAdmin->Query("SHOW TABLES FROM " + Database);
    QStringList names;
    for (rows->First(); !rows->Eof(); rows->Next()) names << rows->Fields(0).AsString();
    names.sort();
    return names;
  }

  QTemporaryDir FTemp;
  QString FAppFolder;
  TScopedRecorder UIRec;
  TfrmMySQLLogin Login{nullptr};
  TfrmOptionsKelvat Options{nullptr};
  std::unique_ptr<TMySQLConnection> FAdmin;
  bool FLoginShown = false;
  bool Connected = false;
};

TEST_F(MySQLStartupTest, ConnectedLoginRunsTheSchemaBetweenTheKeyChecks) {
  KELVAT_REQUIRE_MYSQL(server);
  UseServer(server);
  TStartupState state;
  const QStringList statements = Start(state, [&] { CallSafely(Login.bConnect, [&] { Login.bConnect->Click(); }); });
  EXPECT_TRUE(FLoginShown);
  EXPECT_TRUE(state.IsMySQL);
  EXPECT_EQ(state.End, TInitEnd::DatabaseReady) << UIRec->Messages().join('|').toStdString();
  EXPECT_TRUE(state.DatabaseReady);
  EXPECT_TRUE(Connected);
  EXPECT_EQ(Tables(), (QStringList{"customers", "orders"}));
  const int off = statements.indexOf("SET foreign_key_checks = 0;");
  const int on = statements.indexOf("SET foreign_key_checks = 1;");
  ASSERT_GE(off, 0);
  ASSERT_GT(on, off);
  const QStringList creates = statements.filter("CREATE TABLE");
  ASSERT_EQ(creates.size(), 2);
  for (const QString& create : creates) {
    EXPECT_GT(statements.indexOf(create), off);
    EXPECT_LT(statements.indexOf(create), on);
  }
  EXPECT_TRUE(UIRec->Messages().isEmpty()) << UIRec->Messages().join('|').toStdString();

  // The next start runs the statements again and they create nothing new.
  TStartupState second;
  Start(second, [&] { CallSafely(Login.bConnect, [&] { Login.bConnect->Click(); }); });
  EXPECT_EQ(second.End, TInitEnd::DatabaseReady);
  EXPECT_EQ(Tables(), (QStringList{"customers", "orders"}));
  EXPECT_TRUE(UIRec->Messages().isEmpty()) << UIRec->Messages().join('|').toStdString();
}

TEST_F(MySQLStartupTest, CancelledLoginLeavesTheDatabaseNotReady) {
  KELVAT_REQUIRE_MYSQL(server);
  UseServer(server);
  TStartupState state;
  const QStringList statements = Start(state, [&] { Login.bCancel->Click(); });
  EXPECT_TRUE(FLoginShown);
  EXPECT_EQ(state.End, TInitEnd::DatabaseNotReady);
  EXPECT_FALSE(state.DatabaseReady);
  EXPECT_FALSE(Connected);
  EXPECT_TRUE(statements.filter("foreign_key_checks").isEmpty());
  EXPECT_TRUE(Tables().isEmpty());
  // Whatever the login gave, the Options dialog offers only the settings-file page with MySQL.
  EXPECT_FALSE(Options.TabDatabaseLoc->TabVisible());
  EXPECT_TRUE(Options.TabSettings->TabVisible());
}

TEST_F(MySQLStartupTest, DirectiveSkipsTheLoginAndTheSchema) {
  KELVAT_REQUIRE_MYSQL(server);
  UseServer(server);
  QFile forms(FAppFolder + "forms.xml");
  ASSERT_TRUE(forms.open(QIODevice::WriteOnly | QIODevice::Truncate));
  forms.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<main><frmMain Caption="Scripted" ScriptEnabled="True" Directives="{$MySQL disable_connectdialog}"/></main>
)");
  forms.close();
  TStartupState state;
  const QStringList statements = Start(state, [] {});
  EXPECT_FALSE(FLoginShown);
  EXPECT_EQ(state.End, TInitEnd::DatabaseNotReady);
  EXPECT_FALSE(state.DatabaseReady);
  EXPECT_TRUE(statements.isEmpty());
  EXPECT_TRUE(Tables().isEmpty());

  // OK in the Options dialog keeps the MySQL settings the login dialog never showed.
  Options.Show();
  Options.bOK->Click();
  const TIniFile ini(FAppFolder + "settings.ini");
  EXPECT_EQ(ini.ReadString("Options", "DBMS", ""), "mysql");
  EXPECT_EQ(ini.ReadString("mysql", "host", ""), server.Host);
  EXPECT_EQ(ini.ReadInteger("mysql", "port", 0), server.Port);
  EXPECT_EQ(ini.ReadString("mysql", "username", ""), server.User);
  EXPECT_EQ(ini.ReadString("mysql", "database", ""), Database);
  EXPECT_TRUE(ini.ReadBool("mysql", "savepassword", false));
  QString stored;
  StoredPassword(QString(), true, stored);
  EXPECT_EQ(stored, server.Password);
  // And those settings still open the server at the next start.
  ASSERT_TRUE(QFile::remove(FAppFolder + "forms.xml"));
  ASSERT_TRUE(QFile::copy(KELVAT_FIXTURES "/login/mysqlapp/forms.xml", FAppFolder + "forms.xml"));
  DisableConnectDialog = false;  // set once per run by the loader, never cleared
  ScriptEnabled = false;
  TStartupState next;
  Start(next, [&] { CallSafely(Login.bConnect, [&] { Login.bConnect->Click(); }); });
  EXPECT_TRUE(FLoginShown);
  EXPECT_EQ(next.End, TInitEnd::DatabaseReady) << UIRec->Messages().join('|').toStdString();
}

}  // namespace
