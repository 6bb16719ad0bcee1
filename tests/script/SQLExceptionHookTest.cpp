// The script's OnSQLException as the running program offers a failed statement to it: the script
// bridge installs the hook when the main form makes its script runner and takes it away with the
// runner, so the SQL helpers reach the application's own function and show the error dialog only
// when the script leaves the error to them.
#include "data/DatabaseGlobals.h"
#include "data/SqlExecution.h"
#include "platform/db/SQLiteConnection.h"
#include "platform/vcl/RecorderUserInterface.h"
#include "platform/vcl/StdCtrls.h"
#include "script/ScriptBridgeInstaller.h"
#include "shell/ScriptBridge.h"
#include "shell/frmMainKelvat.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class SQLExceptionHookTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "sql_exception_hook_test";
    static char* argv[] = {name, nullptr};
    if (!qApp) new QApplication(argc, argv);
  }
  void SetUp() override {
    ASSERT_TRUE(App.isValid());
    kelvat::InstallScriptBridge();
    Database.SetDatabase(App.filePath("data.db"));
    Database.Open();
    SetDialect(false);
    SetDatabaseConnections(&Database, nullptr);
    Orders.SetName("frmOrders");
    Save.SetName("bSave");
  }
  void TearDown() override {
    SetDatabaseConnections(nullptr, nullptr);
    SetScriptBridge(nullptr);
  }
  // A main form made as the program makes it, with its script run.
  std::unique_ptr<TfrmMainKelvat> StartWithScript(const QByteArray& script) {
    QDir(App.path()).mkpath("Script");
    QFile file(App.filePath("Script/script.pas"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(script);
    file.close();
    auto form = std::make_unique<TfrmMainKelvat>(nullptr);
    form->SetArguments({"/opt/kelvat/kelvat", App.path()});
    form->DoCreate();
    ScriptBridge()->RunScript();
    return form;
  }
  bool RunFailing(const QString& sql) { return SQLExec(sql, &Orders, &Save); }

  QTemporaryDir App;
  TScopedRecorder UIRec;
  TSQLiteConnection Database;
  TForm Orders{nullptr};
  TButton Save{&Orders};
};

TEST_F(SQLExceptionHookTest, TheScriptDecidesWhetherTheDialogShows) {
  auto form = StartWithScript(
      "function OnSQLException(Sender: TObject; Msg: String; SQL: String): Boolean;\n"
      "begin\n"
      "  if Sender <> nil then ShowMessage('script: ' + SQL + ' | ' + Msg);\n"
      "  Result := Pos('keep', SQL) = 0;\n"
      "end;\n"
      "begin\nend.");
  const struct {
    const char* sql;
    bool dialog;
  } cases[] = {{"INSERT INTO missing_table VALUES (1)", false}, {"INSERT INTO missing_table VALUES ('keep')", true}};
  for (const auto& c : cases) {
    UIRec->Clear();
    UIRec->AnswerResult(mrNo);
    EXPECT_FALSE(RunFailing(c.sql)) << c.sql;
    const QStringList messages = UIRec->Messages();
    ASSERT_FALSE(messages.isEmpty()) << c.sql;
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("script: ") + c.sql + " | ")) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("missing_table")) << messages[0].toStdString();
    const auto dialogs = UIRec->CallsOf("MessageDlg");
    ASSERT_EQ(dialogs.size(), c.dialog ? 1 : 0) << c.sql;
    if (c.dialog) EXPECT_TRUE(dialogs[0].Text.startsWith("Error message: \r")) << c.sql;
  }

  // With the runner gone the script is no longer asked.
  form.reset();
  UIRec->Clear();
  UIRec->AnswerResult(mrNo);
  EXPECT_FALSE(RunFailing("INSERT INTO missing_table VALUES (2)"));
  EXPECT_EQ(UIRec->Messages().size(), 1);
  EXPECT_EQ(UIRec->CallsOf("MessageDlg").size(), 1);
}

TEST_F(SQLExceptionHookTest, AScriptWithoutTheFunctionLeavesTheErrorToTheDialog) {
  auto form = StartWithScript("procedure Other;\nbegin\nend;\nbegin\nend.");
  UIRec->AnswerResult(mrNo);
  EXPECT_FALSE(RunFailing("INSERT INTO missing_table VALUES (1)"));
  ASSERT_EQ(UIRec->CallsOf("MessageDlg").size(), 1);
  EXPECT_EQ(UIRec->Messages().size(), 1);
}

}  // namespace
