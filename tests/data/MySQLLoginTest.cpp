// The MySQL login dialog against the MariaDB test server, driven through its own controls while it
// runs modally, with the recorder answering the message and input boxes: the database list, the
// offer to create a database on a server the user sees none on, the name that cannot break the
// statement, the messages of a missing or unselected database, the settings a successful connect
// writes, and a server that stops answering.
#include "SilentListener.h"
#include "TestServers.h"
#include "data/DatabaseGlobals.h"
#include "data/SettingsStore.h"
#include "data/StoredPassword.h"
#include "data/frmMySQLLogin.h"
#include "platform/db/DataSet.h"
#include "platform/db/MySQLConnection.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFile.h"
#include "platform/vcl/RecorderUserInterface.h"
#include "platform/vcl/StdCtrls.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

namespace {

using kelvat::test::TMySqlServer;

// Databases and the account these tests make; nothing else on the shared server is touched.
const QString EmptyUser = QStringLiteral("kelvat_login_empty");
// Unless its backtick is doubled, it would end the quoted name and the rest would run as a second
// statement. The lgn_ prefix brings the name under the test account's grant and into the clean-up
// by DropCreated.
const QString TrickyName = QStringLiteral("lgn_a`b; DROP DATABASE mysql; --");

// Runs the real dialog on a real connection. The login fields, the settings location and the
// dialect are process-wide, so SetUp points them at test values and TearDown resets the fields and
// the dialect.
class MySQLLoginTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "mysql_login_test";
    static char* argv[] = {name, nullptr};
    // Qt allows one application object per process, so an existing one is reused. It keeps
    // references to argc and argv, which is why they are static.
    if (!qApp) new QApplication(argc, argv);
  }
  void SetUp() override {
    ASSERT_TRUE(FTemp.isValid());
    // Puts the registry file into the temporary folder, so the tests do not write to the one of
    // the user running them.
    qputenv("KELVAT_REGISTRY_FILE", FTemp.filePath(QStringLiteral("registry.ini")).toUtf8());
    SetSettingsExeName(QStringLiteral("kelvat_login_test"));
    SetSettingsDir(FTemp.path() + QLatin1Char('/'));
    SetDialect(true);
    Dialog.SetConnection(&Connection);
    // Kept short so that the test with the silent server ends soon.
    Dialog.SetLoginTimeout(2);
  }
  void TearDown() override {
    qunsetenv("KELVAT_REGISTRY_FILE");
    SetDialect(false);
    MySQLLoginFields = TMySQLLoginSettings();
  }

  // Fills the global fields from which the dialog takes its starting contents. The port is text
  // there, and SavePassword is set so that a successful connect also stores the password.
  void FillFrom(const TMySqlServer& server, const QString& database) {
    MySQLLoginFields.Server = server.Host;
    MySQLLoginFields.Port = QString::number(server.Port);
    MySQLLoginFields.User = server.User;
    MySQLLoginFields.Database = database;
    MySQLLoginFields.SavePassword = true;
    MySQLLoginFields.Password = server.Password;
  }

  // Runs Connect with steps acting on the shown dialog; whatever leaves it open is closed by its
  // close box afterwards, as a user giving up would.
  bool RunDialog(const std::function<void()>& steps) {
    // Connect blocks in its modal loop, so the steps are queued beforehand and run once that loop
    // handles events. Capturing steps by reference is sound because Connect does not return until
    // the dialog has closed.
    QTimer::singleShot(0, [&] {
      steps();
      // A successful connect or a Cancel has already set a result. Without closing a dialog that
      // is still open, Connect would wait for ever.
      if (Dialog.ModalResult() == mrNone) Dialog.Close();
    });
    return Dialog.Connect();
  }
  void ClickConnect() {
    // An exception from the click is handled as in a running application: the tests find it as a
    // ShowException call in the recorder. Thrown straight out of the timer's callback, it would
    // pass through Qt's event loop.
    CallSafely(Dialog.bConnect, [this] { Dialog.bConnect->Click(); });
  }

  // Members are destroyed in reverse order, so the dialog goes before the connection it was given,
  // and the recorder and the folder go after both.
  QTemporaryDir FTemp;
  TScopedRecorder UIRec;
  TMySQLConnection Connection;
  TfrmMySQLLogin Dialog{nullptr};
};

// An administrator's session on the test server, for preparing and checking.
std::unique_ptr<TMySQLConnection> Admin(const TMySqlServer& server) {
  // A session separate from the connection under test, so preparing and checking depend neither on
  // the tested account's rights nor on its state. The caller owns it; used as a temporary, it
  // lives to the end of its statement.
  auto admin = std::make_unique<TMySQLConnection>();
  admin->SetServer(server.Host);
  admin->SetPort(server.Port);
  admin->SetUsername(server.User);
  admin->SetPassword(server.Password);
  admin->Connect();
  return admin;
}

// The statement is built as text, so the name has to be made harmless within it: a backtick is
// doubled, which turns a`b into `a``b`. What the server would not take as a database name raises
// an error before any statement exists.
TEST(CreateDatabaseStatement, NamesAreQuotedOrRejected) {
  EXPECT_EQ(CreateDatabaseSQL(QStringLiteral("pvn")),
            QStringLiteral("CREATE DATABASE `pvn` DEFAULT CHARACTER SET utf8;"));
  EXPECT_EQ(CreateDatabaseSQL(QStringLiteral("a`b")),
            QStringLiteral("CREATE DATABASE `a``b` DEFAULT CHARACTER SET utf8;"));
  // In order: an empty name, a trailing space, 65 characters where MySQL allows 64, an embedded
  // null character, and a character outside the Basic Multilingual Plane, which MySQL names cannot
  // hold.
  const QString rejected[] = {QString(), QStringLiteral("ends with space "), QString(65, QLatin1Char('x')),
                              QStringLiteral("nul") + QChar(0) + QStringLiteral("x"),
                              QString::fromUtf8("emoji\xF0\x9F\x98\x80")};
  for (const QString& name : rejected) EXPECT_THROW(CreateDatabaseSQL(name), EConvertError) << name.toStdString();
  // Exactly at the limit of 64 characters, so the check must not refuse one too early.
  EXPECT_NO_THROW(CreateDatabaseSQL(QString(64, QLatin1Char('x'))));
}

TEST_F(MySQLLoginTest, ConnectingToAnExistingDatabaseSavesTheSettings) {
  KELVAT_REQUIRE_MYSQL(server);
  // IF NOT EXISTS lets the test run again on the shared server, where this fixture's TearDown
  // leaves the database in place.
  Admin(server)->ExecSQL(QStringLiteral("CREATE DATABASE IF NOT EXISTS kelvat_login_shop"));
  FillFrom(server, QStringLiteral("kelvat_login_shop"));
  QStringList listed;
  const bool connected = RunDialog([&] {
    ClickConnect();
    // Read within the steps, right after the click, while the list is still the one that this
    // login filled.
    listed = Dialog.cbDatabase->Items()->ToQStringList();
  });
  EXPECT_TRUE(connected);
  EXPECT_TRUE(Connection.Connected());
  EXPECT_EQ(Connection.Database(), "kelvat_login_shop");
  EXPECT_TRUE(listed.contains("kelvat_login_shop"));
  EXPECT_TRUE(listed.contains("sys"));  // only the three server schemas are hidden
  for (const char* hidden : {"information_schema", "mysql", "performance_schema"})
    EXPECT_FALSE(listed.contains(QString::fromLatin1(hidden), Qt::CaseInsensitive)) << hidden;
  // A successful login is silent. On failure the joined texts show what the user would have been
  // told.
  EXPECT_TRUE(UIRec->Messages().isEmpty()) << UIRec->Messages().join('|').toStdString();

  // Opened afresh from disk, so the checks see what was really written and not values held by the
  // dialog.
  const TIniFile ini(SettingsIniFileName());
  EXPECT_EQ(ini.ReadString("Options", "DBMS", ""), "mysql");
  EXPECT_EQ(ini.ReadString("mysql", "host", ""), server.Host);
  EXPECT_EQ(ini.ReadInteger("mysql", "port", 0), server.Port);
  EXPECT_EQ(ini.ReadString("mysql", "username", ""), server.User);
  EXPECT_EQ(ini.ReadString("mysql", "database", ""), "kelvat_login_shop");
  EXPECT_TRUE(ini.ReadBool("mysql", "savepassword", false));
  // The password is kept out of settings.ini, and comes back through the store.
  QFile file(SettingsIniFileName());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // With an empty password the search would always succeed, because every text contains the empty
  // one.
  if (!server.Password.isEmpty()) EXPECT_FALSE(file.readAll().contains(server.Password.toUtf8()));
  QString stored;
  // Reads the password back by the store's own route, which proves it was saved even though the
  // ini file lacks it.
  StoredPassword(QString(), true, stored);
  EXPECT_EQ(stored, server.Password);
}

// Here the login itself succeeds and only the database is wrong, so one plain message appears and
// the dialog waits for another choice. Settings are written only after a complete success.
TEST_F(MySQLLoginTest, WrongOrEmptyDatabaseKeepsTheDialogOpenAndSavesNothing) {
  KELVAT_REQUIRE_MYSQL(server);
  const struct {
    const char* database;
    const char* message;
  } cases[] = {{"kelvat_login_no_such_db", "Database kelvat_login_no_such_db not found."},
               {"", "Please select a database."}};
  for (const auto& c : cases) {
    // The recorder and the connection are shared by both rounds; without clearing, the second
    // would also see the first one's message.
    UIRec->Clear();
    FillFrom(server, QString::fromLatin1(c.database));
    EXPECT_FALSE(RunDialog([&] { ClickConnect(); })) << c.database;
    EXPECT_EQ(UIRec->Messages(), QStringList{QString::fromLatin1(c.message)});
    EXPECT_FALSE(QFile::exists(SettingsIniFileName()));
    // The close box leaves the connection as it was.
    EXPECT_TRUE(Connection.Connected());
  }
}

TEST_F(MySQLLoginTest, RefusedLoginShowsTheServerErrorAndCancelDisconnects) {
  KELVAT_REQUIRE_MYSQL(server);
  FillFrom(server, QStringLiteral("kelvat_login_shop"));
  // Replaces the right password that FillFrom has just set; the steps type the right one back into
  // the field.
  MySQLLoginFields.Password = QStringLiteral("wrong-password-1234");
  EXPECT_FALSE(RunDialog([&] {
    ClickConnect();
    // A second try with the right password, then Cancel.
    Dialog.edPassword->SetText(server.Password);
    // With no database named, opening the list only has to log in to the server and read the
    // names.
    Dialog.cbDatabase->SetText(QString());
    // Calls the handler directly, as opening the list would. It logs in with the corrected
    // password, so the session is open before Cancel is clicked.
    CallSafely(Dialog.cbDatabase, [this] { Dialog.cbDatabaseDropDown(Dialog.cbDatabase); });
    EXPECT_TRUE(Connection.Connected());
    EXPECT_GT(Dialog.cbDatabase->Items()->Count(), 0);
    // Cancel ends the session, whereas the close box in the test before leaves it open.
    Dialog.bCancel->Click();
  }));
  EXPECT_FALSE(Connection.Connected());
  const auto errors = UIRec->CallsOf(QStringLiteral("ShowException"));
  // Exactly one error: the refused first login. The second try must add none.
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].Text.contains("Access denied")) << errors[0].Text.toStdString();
  // What the user reads never carries the password.
  for (const QString& text : UIRec->Messages()) EXPECT_FALSE(text.contains("wrong-password-1234"));
  EXPECT_FALSE(QFile::exists(SettingsIniFileName()));
}

// Connect must not take a session that is already open as proof of the new fields. It logs in anew
// each time, and a refused login leaves no session behind.
TEST_F(MySQLLoginTest, ConnectOverAnOpenSessionLogsInWithWhatTheFieldsHold) {
  KELVAT_REQUIRE_MYSQL(server);
  Admin(server)->ExecSQL(QStringLiteral("CREATE DATABASE IF NOT EXISTS kelvat_login_shop"));
  FillFrom(server, QStringLiteral("kelvat_login_shop"));
  ASSERT_TRUE(RunDialog([&] { ClickConnect(); }));
  ASSERT_TRUE(Connection.Connected());

  // Another user with a wrong password, while the first session is still open.
  MySQLLoginFields.User = QStringLiteral("kelvat_login_nobody");
  MySQLLoginFields.Password = QStringLiteral("wrong-password-5678");
  // If the open session were reused, this would return true although the password is wrong.
  EXPECT_FALSE(RunDialog([&] { ClickConnect(); }));
  EXPECT_FALSE(Connection.Connected());
  const auto errors = UIRec->CallsOf(QStringLiteral("ShowException"));
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].Text.contains("Access denied")) << errors[0].Text.toStdString();
  // The refused attempt must not overwrite the settings saved by the successful one.
  EXPECT_EQ(TIniFile(SettingsIniFileName()).ReadString("mysql", "username", ""), server.User);

  // The right account again: a new session of that account.
  UIRec->Clear();
  MySQLLoginFields.User = server.User;
  MySQLLoginFields.Password = server.Password;
  EXPECT_TRUE(RunDialog([&] { ClickConnect(); }));
  EXPECT_TRUE(Connection.Connected());
  // Asks the server which account it really uses. CURRENT_USER() gives name@host, and
  // SUBSTRING_INDEX keeps the part before the first @.
  auto who = Connection.Query(QStringLiteral("SELECT SUBSTRING_INDEX(CURRENT_USER(), '@', 1)"));
  who->First();
  EXPECT_EQ(who->Fields(0).AsString(), server.User);
  EXPECT_TRUE(UIRec->Messages().isEmpty()) << UIRec->Messages().join('|').toStdString();
}

// Adds an account that sees none of the databases it could choose, which is what makes the dialog
// offer to create one. The administrator's session stays open for checking and for the clean-up.
class EmptyServerLoginTest : public MySQLLoginTest {
protected:
  // An account that sees no database but may create the ones these tests name.
  void PrepareEmptyAccount(const TMySqlServer& server) {
    FAdmin = Admin(server);
    // Databases and the account may remain from a run that was cut short. They go first, because a
    // leftover database would be visible to the account and no offer would come.
    DropCreated();
    FAdmin->ExecSQL("DROP USER IF EXISTS '" + EmptyUser + "'@'%'");
    FAdmin->ExecSQL("CREATE USER '" + EmptyUser + "'@'%' IDENTIFIED BY 'EmptyLogin-42'");
    // In a grant an underscore matches any single character, so it is escaped to stand for itself;
    // SQL receives lgn\_%. The right may name databases that do not exist yet, so the account can
    // create them while seeing none.
    FAdmin->ExecSQL("GRANT ALL ON `lgn\\_%`.* TO '" + EmptyUser + "'@'%'");
    FAdmin->ExecSQL("GRANT ALL ON `pvn`.* TO '" + EmptyUser + "'@'%'");
    FillFrom(server, QString());
    MySQLLoginFields.User = EmptyUser;
    MySQLLoginFields.Password = QStringLiteral("EmptyLogin-42");
  }
  // Covers the same names as the two grants, so whatever the account could create is removed.
  // Backticks are doubled here too, since TrickyName contains one.
  void DropCreated() {
    for (const QString& name : FAdmin->GetDatabaseNames())
      if (name.startsWith("lgn_") || name == "pvn")
        FAdmin->ExecSQL("DROP DATABASE `" + QString(name).replace("`", "``") + "`");
  }
  void TearDown() override {
    // Empty when the test ended before PrepareEmptyAccount, in which case there is nothing to
    // remove.
    if (FAdmin) {
      // The tested session may still be using one of these databases, so it ends before they and
      // its account are dropped.
      Connection.Disconnect();
      DropCreated();
      FAdmin->ExecSQL("DROP USER IF EXISTS '" + EmptyUser + "'@'%'");
    }
    MySQLLoginTest::TearDown();
  }
  std::unique_ptr<TMySQLConnection> FAdmin;
};

TEST_F(EmptyServerLoginTest, OfferCreatesTheTypedDatabaseWithoutBreakingTheStatement) {
  KELVAT_REQUIRE_MYSQL(server);
  PrepareEmptyAccount(server);
  // Answers are set before the dialog runs, because the boxes open inside the click and the
  // recorder must reply at once: Yes to the offer, then the typed name.
  UIRec->AnswerResult(mrYes);
  UIRec->AnswerInput(TrickyName);
  EXPECT_TRUE(RunDialog([&] { ClickConnect(); }));
  const auto asks = UIRec->CallsOf(QStringLiteral("MessageDlg"));
  ASSERT_EQ(asks.size(), 1);
  EXPECT_EQ(asks[0].Caption, "Error");
  EXPECT_EQ(asks[0].Text, "On the server has not yet created a database. Create it now?");
  EXPECT_EQ(asks[0].Buttons, TMsgDlgButtons(mbYesNo));
  EXPECT_EQ(asks[0].Icon, TMsgDlgType::mtNone);
  const auto prompts = UIRec->CallsOf(QStringLiteral("InputQuery"));
  ASSERT_EQ(prompts.size(), 1);
  EXPECT_EQ(prompts[0].Caption, "Create database");
  EXPECT_EQ(prompts[0].Text, "Enter name of database");
  // The prompt already holds this name, and the next test shows it is used when the prompt is
  // cancelled.
  EXPECT_EQ(prompts[0].Value, "pvn");
  // The whole text became one database's name, and the server's own schema is still there.
  const QStringList names = FAdmin->GetDatabaseNames();
  EXPECT_TRUE(names.contains(TrickyName));
  EXPECT_TRUE(names.contains("mysql"));
  EXPECT_EQ(Connection.Database(), TrickyName);
  EXPECT_EQ(TIniFile(SettingsIniFileName()).ReadString("mysql", "database", ""), TrickyName);
}

TEST_F(EmptyServerLoginTest, CancelledNamePromptCreatesPvnAndDecliningCreatesNothing) {
  KELVAT_REQUIRE_MYSQL(server);
  PrepareEmptyAccount(server);
  // After No the dialog goes on with its empty database field and ends in the same message as a
  // login without a database.
  UIRec->AnswerResult(mrNo);
  EXPECT_FALSE(RunDialog([&] { ClickConnect(); }));
  EXPECT_EQ(UIRec->Messages().last(), "Please select a database.");
  EXPECT_FALSE(FAdmin->GetDatabaseNames().contains("pvn"));

  UIRec->Clear();
  UIRec->AnswerResult(mrYes);
  // Cancelling the name prompt does not cancel the creation: the Yes before it stands, and the
  // suggested name is used.
  UIRec->AnswerCancel();
  EXPECT_TRUE(RunDialog([&] { ClickConnect(); }));
  EXPECT_TRUE(FAdmin->GetDatabaseNames().contains("pvn"));
  EXPECT_EQ(Connection.Database(), "pvn");
}

TEST_F(EmptyServerLoginTest, NameThatCannotBeQuotedIsRefusedAndTheDialogStays) {
  KELVAT_REQUIRE_MYSQL(server);
  PrepareEmptyAccount(server);
  UIRec->AnswerResult(mrYes);
  // The trailing space makes CreateDatabaseSQL raise before anything is sent. The error reaches
  // the user under its class name, and the dialog stays open for another try.
  UIRec->AnswerInput(QStringLiteral("lgn_trailing "));
  EXPECT_FALSE(RunDialog([&] { ClickConnect(); }));
  ASSERT_EQ(UIRec->CallsOf(QStringLiteral("ShowException")).size(), 1);
  EXPECT_EQ(UIRec->CallsOf(QStringLiteral("ShowException"))[0].Caption, "EConvertError");
  for (const QString& name : FAdmin->GetDatabaseNames()) EXPECT_FALSE(name.startsWith("lgn_"));
}

TEST_F(MySQLLoginTest, ServerThatStopsAnsweringIsReportedWithinTheTimeOut) {
  // A listener that completes the link and never greets, as a hung server does.
  kelvat::test::TSilentListener listener;
  // Port 0 would mean that the listener got no port, and the test would then measure a refused
  // connection instead of a silent one.
  ASSERT_NE(listener.Port(), 0);
  MySQLLoginFields.Server = QStringLiteral("127.0.0.1");
  MySQLLoginFields.Port = QString::number(listener.Port());
  MySQLLoginFields.User = QStringLiteral("nobody");
  MySQLLoginFields.Database = QStringLiteral("shop");
  QElapsedTimer timer;
  timer.start();
  EXPECT_FALSE(RunDialog([&] { ClickConnect(); }));
  // In milliseconds. The limit is well above the short login time-out set in SetUp, to leave room
  // for a slow machine, but low enough to catch a wait without end.
  EXPECT_LT(timer.elapsed(), 8000);
  EXPECT_EQ(UIRec->CallsOf(QStringLiteral("ShowException")).size(), 1);
  EXPECT_FALSE(Connection.Connected());
  // The session time-outs of later connections are the connection's own again.
  EXPECT_EQ(Connection.ReadTimeout(), TMySQLConnection().ReadTimeout());
}

TEST_F(MySQLLoginTest, FocusGoesToTheFirstEmptyField) {
  // Each row empties one field more or another one, and the focus must go where the user has to
  // type next. In the third row the password is also not to be saved, so it has to be entered
  // again.
  const struct {
    TMySQLLoginSettings fields;
    const char* focused;
  } cases[] = {{{"", "3306", "u", "shop", true, "p"}, "edServer"},
               {{"h", "3306", "", "shop", true, "p"}, "edUser"},
               {{"h", "3306", "u", "shop", false, ""}, "edPassword"},
               {{"h", "3306", "u", "", true, "p"}, "cbDatabase"}};
  for (const auto& c : cases) {
    MySQLLoginFields = c.fields;
    QString focused;
    // Read while the dialog is shown, since the focus is gone once it closes. The steps click
    // nothing, so RunDialog closes the dialog by its close box and no server is needed.
    RunDialog([&] { focused = Dialog.ActiveControl() ? Dialog.ActiveControl()->Name() : QString(); });
    EXPECT_EQ(focused, c.focused);
  }
}

}  // namespace
