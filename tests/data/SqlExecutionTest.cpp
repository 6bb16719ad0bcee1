// SQLExec and SQLOpenQuery with the SQL error dialog: its exact texts, the OnSQLException hook
// asked first (a True answer suppresses the dialog, the routine still fails), Yes showing the SQL
// exactly as run, and a SQLite file locked by another process reported after the busy time-out
// with nothing already written lost.
#include <gtest/gtest.h>

#include "SqlTestDatabase.h"
#include "data/SqlErrorDialog.h"
#include "data/SqlExecution.h"
#include "platform/db/MyQuery.h"
#include "platform/rtl/Component.h"
#include "platform/vcl/RecorderUserInterface.h"

#include <QElapsedTimer>
#include <QProcess>

using namespace kelvat::test;

namespace {

// Runs SQL through SQLExec and SQLOpenQuery on a real database and checks both the result and what
// the user would have seen, as kept by a scoped recorder. The routines take no connection
// argument, so each database test first opens a test database, which installs its connection
// globally, and sets the dialog's answer before the failure that needs it. The fixture's tests run
// once for each dialect, while the last test has a second process hold the lock on a SQLite file.
// The first two tests need no database and check the dialog's wording alone.
const QChar CR = QLatin1Char('\r');

TEST(SqlErrorDialog, LocationTextsAndDialogText) {
  // The control names the form as its owner, so it is declared second: locals are destroyed in
  // reverse order, and the control is gone before its owner.
  TComponent form(nullptr), control(&form);
  form.SetName(QStringLiteral("frmOrders"));
  control.SetName(QStringLiteral("btnSave"));
  struct TCase {
    QString Actual, Expected;
  };
  // The texts are compared to the character. Line breaks are a lone carriage return, and a heading
  // normally keeps a blank between its colon and the break. The script part below a component is
  // the exception: it reads "Script:" with no blank, while a script on its own reads "Script: ".
  const TCase cases[] = {
      {ComponentLocation(&form, &control), QStringLiteral("Component: \rfrmOrders.btnSave")},
      {ComponentScriptLocation(&form, &control, QStringLiteral("dbSQLExecute")),
       QStringLiteral("Component: \rfrmOrders.btnSave\r\rScript:\rfunction dbSQLExecute")},
      {ComponentScriptLocation(&form, &control, QStringLiteral("LoadFromDatabase")),
       QStringLiteral("Component: \rfrmOrders.btnSave\r\rScript:\rfunction LoadFromDatabase")},
      {ShowRecordLocation(QStringLiteral("frmOrders")), QStringLiteral("Action (Show Record): \rfrmOrders")},
      {ScriptLocation(QStringLiteral("SQLExecute")), QStringLiteral("Script: \rSQLExecute")},
      {ScriptLocation(QStringLiteral("SQLQuery")), QStringLiteral("Script: \rSQLQuery")},
      {SQLErrorText(QStringLiteral("no such table: x"), QStringLiteral("Script: \rSQLQuery")),
       QStringLiteral("Error message: \rno such table: x\r\rScript: \rSQLQuery\r\r"
                      "Display the SQL query for debugging?")},
  };
  for (const TCase& c : cases) EXPECT_EQ(c.Actual, c.Expected);
}

TEST(SqlErrorDialog, YesShowsTheSqlAndNoShowsNothingMore) {
  // Each answer gets a fresh recorder, so the counts below start from zero and the second round
  // cannot see the first round's dialog.
  for (TModalResult answer : {mrYes, mrNo}) {
    TScopedRecorder ui;
    ui->AnswerResult(answer);
    ShowSQLErrorDialog(nullptr, QStringLiteral("boom"), ScriptLocation(QStringLiteral("SQLQuery")),
                       QStringLiteral("SELECT :a"));
    const auto dialogs = ui->CallsOf(QStringLiteral("MessageDlg"));
    // An ASSERT, because the next lines index the first dialog and must not run on an empty list.
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0].Caption, QStringLiteral("Error"));
    EXPECT_EQ(dialogs[0].Icon, TMsgDlgType::mtError);
    EXPECT_EQ(dialogs[0].Buttons, mbYes | mbNo);
    const auto shown = ui->CallsOf(QStringLiteral("ShowMessage"));
    if (answer == mrYes) {
      ASSERT_EQ(shown.size(), 1);
      EXPECT_EQ(shown[0].Text, QStringLiteral("SELECT :a"));
    } else {
      EXPECT_TRUE(shown.isEmpty());
    }
  }
}

// The parameter selects the dialect: false is SQLite, true is MySQL. The form and button supply
// the names for the dialog's location, "frmMain.bSave".
class SqlExecutionTest : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override {
    FForm.SetName(QStringLiteral("frmMain"));
    FButton.SetName(QStringLiteral("bSave"));
  }
  void TearDown() override {
    // An empty function removes the hook. The hook set in the failure test captures that test's
    // locals by reference, so one left installed would reach dead variables at the next SQL error.
    SetOnSQLExceptionHook({});
    FreeQueryDataSets();
  }
  TComponent FForm{nullptr};
  // Declared after FForm because members are built in declaration order and the button needs its
  // owner's address.
  TComponent FButton{&FForm};
};

TEST_P(SqlExecutionTest, RunsStatementsWithAndWithoutParameters) {
  // The macro declares db and may skip or fail the test, which returns from the enclosing
  // function, so it has to stand in the test body and not in a helper.
  KELVAT_OPEN_SQL_DATABASE(db, GetParam());
  TScopedRecorder ui;
  EXPECT_TRUE(SQLExec(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT, b BLOB)"), &FForm, &FButton));
  TParams params;
  params.SetValue(QStringLiteral("v"), TDbValue::Text(QStringLiteral("a:b")));
  // The length is passed explicitly because the first byte is zero: taken as a C string, the
  // literal would give an empty array. The same three bytes must come back below.
  params.SetValue(QStringLiteral("b"), TDbValue::Blob(QByteArray("\0\1\2", 3)));
  EXPECT_TRUE(SQLExec(QStringLiteral("INSERT INTO t (id, v, b) VALUES (1, :v, :b)"), &FForm, &FButton, &params));
  // An empty list is no list: the statement runs as plain text.
  const TParams none;
  // The colons inside the literal would look like parameter markers to anything that scanned the
  // text for them, so the value read back below shows that it was left alone.
  EXPECT_TRUE(SQLExec(QStringLiteral("INSERT INTO t (id, v) VALUES (2, '12:30:00')"), &FForm, &FButton, &none));
  ASSERT_TRUE(SQLOpenQuery(QStringLiteral("SELECT v, b FROM t ORDER BY id"), &FForm, &FButton));
  // SQLOpenQuery leaves its rows in a global data set, a different one for each dialect. The cast
  // gives both branches the common base type.
  TDataSet* rows = GetParam() ? static_cast<TDataSet*>(MySQLQueryDataSet) : SQLiteQueryDataSet;
  ASSERT_NE(rows, nullptr);
  ASSERT_EQ(rows->RecordCount(), 2);
  EXPECT_EQ(rows->Fields(0).AsString(), QStringLiteral("a:b"));
  EXPECT_EQ(rows->Fields(1).AsBytes(), QByteArray("\0\1\2", 3));
  rows->Next();
  EXPECT_EQ(rows->Fields(0).AsString(), QStringLiteral("12:30:00"));
  EXPECT_TRUE(ui->Calls().isEmpty());
}

TEST_P(SqlExecutionTest, FailureIsOfferedToTheScriptFirstThenShownAndReportedAsFalse) {
  KELVAT_OPEN_SQL_DATABASE(db, GetParam());
  const QString sql = QStringLiteral("INSERT INTO missing_table (v) VALUES (:v)");
  TParams params;
  params.SetValue(QStringLiteral("v"), TDbValue::Integer(1));
  for (int hookAnswer : {-1, 0, 1}) {  // no hook, False, True
    TScopedRecorder ui;
    ui->AnswerResult(mrYes);
    QStringList order;
    TObject* sender = nullptr;
    QString hookMessage, hookSql;
    if (hookAnswer >= 0) {
      // The hook records its arguments and returns True only in the last round. In the False round
      // it has been asked but the dialog must still follow.
      SetOnSQLExceptionHook([&](TObject* s, const QString& message, const QString& text) {
        order.append(QStringLiteral("hook"));
        sender = s;
        hookMessage = message;
        hookSql = text;
        return hookAnswer == 1;
      });
    } else {
      SetOnSQLExceptionHook({});
    }
    // False is expected in all three rounds: the hook's answer decides about the dialog, not about
    // the result.
    EXPECT_FALSE(SQLExec(sql, &FForm, &FButton, &params));
    const auto dialogs = ui->CallsOf(QStringLiteral("MessageDlg"));
    if (hookAnswer >= 0) {
      // Comparing with a list of one entry also shows that the hook is asked exactly once for a
      // failure.
      EXPECT_EQ(order, QStringList{QStringLiteral("hook")});
      EXPECT_EQ(sender, &FButton);
      EXPECT_TRUE(hookMessage.contains(QStringLiteral("missing_table"))) << hookMessage.toStdString();
      EXPECT_EQ(hookSql, sql);
    }
    if (hookAnswer == 1) {
      // The whole call list is checked, so neither the question nor the display of the SQL may
      // appear.
      EXPECT_TRUE(ui->Calls().isEmpty());
      continue;
    }
    ASSERT_EQ(dialogs.size(), 1);
    // The database's own wording differs between dialects, so it is cut out of the dialog. Split
    // at the carriage returns, part 0 is the heading "Error message: " and part 1 the message,
    // which is then used to rebuild and compare the full text.
    const QString message = dialogs[0].Text.section(CR, 1, 1);
    EXPECT_TRUE(message.contains(QStringLiteral("missing_table"))) << message.toStdString();
    if (hookAnswer == 0) EXPECT_EQ(message, hookMessage);
    EXPECT_EQ(dialogs[0].Text, SQLErrorText(message, QStringLiteral("Component: \rfrmMain.bSave")));
    // Yes shows the SQL text exactly as it ran, its parameter marker included.
    const auto shown = ui->CallsOf(QStringLiteral("ShowMessage"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].Text, sql);
  }
}

TEST_P(SqlExecutionTest, OpenQueryOfAStatementWithoutRowsFollowsTheDriver) {
  KELVAT_OPEN_SQL_DATABASE(db, GetParam());
  TScopedRecorder ui;
  ui->AnswerResult(mrNo);
  ASSERT_TRUE(SQLExec(QStringLiteral("CREATE TABLE t (id INTEGER)"), &FForm, &FButton));
  // An INSERT gives no rows to open. MySQL reports success and leaves an inactive data set, while
  // SQLite reports failure and shows a dialog.
  const bool ran = SQLOpenQuery(QStringLiteral("INSERT INTO t VALUES (1)"), &FForm, &FButton);
  if (GetParam()) {
    EXPECT_TRUE(ran);
    ASSERT_NE(MySQLQueryDataSet, nullptr);
    EXPECT_FALSE(MySQLQueryDataSet->Active());
  } else {
    EXPECT_FALSE(ran);
    const auto dialogs = ui->CallsOf(QStringLiteral("MessageDlg"));
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_TRUE(dialogs[0].Text.startsWith(QStringLiteral("Error message: \rCursor not returned from Query\r\r")));
  }
  // One row is expected for both dialects, so the False from SQLite does not mean that the
  // statement had no effect.
  auto count = db.Connection().Query(QStringLiteral("SELECT COUNT(*) FROM t"));
  EXPECT_EQ(count->Fields(0).AsInteger(), 1);
}

INSTANTIATE_TEST_SUITE_P(Dialects, SqlExecutionTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "MySQL" : "SQLite"; });

TEST(SqlExecutionLocked, ALockedFileWaitsTheBusyTimeOutThenShowsTheErrorAndLosesNothing) {
  TSqlTestDatabase db;
  ASSERT_TRUE(db.Open(false));
  TComponent form(nullptr), button(&form);
  form.SetName(QStringLiteral("frmMain"));
  button.SetName(QStringLiteral("bSave"));
  TScopedRecorder ui;
  ui->AnswerResult(mrNo);
  ASSERT_TRUE(SQLExec(QStringLiteral("CREATE TABLE t (v TEXT)"), &form, &button));
  ASSERT_TRUE(SQLExec(QStringLiteral("INSERT INTO t VALUES ('kept')"), &form, &button));

  // Another process takes the write lock and holds it until its standard input closes.
  QProcess locker;
  // With isolation_level=None Python's module starts no transactions of its own, so the explicit
  // BEGIN EXCLUSIVE is the one in force. The flush is needed because output to a pipe is buffered:
  // the word would otherwise stay in the script while it waits for its input to close.
  locker.start(QStringLiteral("python3"), {QStringLiteral("-c"),
                                           QStringLiteral("import sqlite3, sys\n"
                                                          "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                                                          "c.execute('BEGIN EXCLUSIVE')\n"
                                                          "print('locked', flush=True)\n"
                                                          "sys.stdin.read()\n"),
                                           db.SQLite().Path()});
  ASSERT_TRUE(locker.waitForStarted(5000));
  // The script prints only after taking the lock, so waiting for its line makes sure the timed
  // statement below meets a locked file.
  ASSERT_TRUE(locker.waitForReadyRead(10000));
  ASSERT_EQ(locker.readLine().trimmed(), QByteArray("locked"));

  QElapsedTimer timer;
  timer.start();
  EXPECT_FALSE(SQLExec(QStringLiteral("INSERT INTO t VALUES ('late')"), &form, &button));
  // Only a lower bound is checked: an error given at once fails the test, a slow machine does not.
  EXPECT_GE(timer.elapsed(), 2900);
  const auto dialogs = ui->CallsOf(QStringLiteral("MessageDlg"));
  ASSERT_EQ(dialogs.size(), 1);
  EXPECT_EQ(dialogs[0].Text, SQLErrorText(QStringLiteral("database is locked: ") + db.SQLite().Path(),
                                          QStringLiteral("Component: \rfrmMain.bSave")));

  // Closing its input ends the script's read, and the lock goes with the process. The wait for its
  // end must come before the SELECT, which could otherwise still meet the lock.
  locker.closeWriteChannel();
  ASSERT_TRUE(locker.waitForFinished(10000));
  auto rows = db.Connection().Query(QStringLiteral("SELECT v FROM t"));
  // A single row shows both that the earlier insert survived and that the refused one was not
  // written later.
  ASSERT_EQ(rows->RecordCount(), 1);
  EXPECT_EQ(rows->Fields(0).AsString(), QStringLiteral("kept"));
  // The same connection must be usable again once the lock is gone.
  EXPECT_TRUE(SQLExec(QStringLiteral("INSERT INTO t VALUES ('after')"), &form, &button));
}

}  // namespace
