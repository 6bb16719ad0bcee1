// The SQLite stage run by the program's own start-up stages on a real main form: the first start
// creates sqlite.db in the application folder and runs every CREATE TABLE statement on the main
// form's connection, which the SQL helpers then share; every later start runs them again in one
// transaction, creating what is missing and keeping what is there.
#include "data/DatabaseGlobals.h"
#include "data/SqlExecution.h"
#include "platform/db/SQLiteConnection.h"
#include "platform/vcl/RecorderUserInterface.h"
#include "shell/InitStages.h"
#include "shell/Startup.h"
#include "shell/frmMainKelvat.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class SQLiteStartupTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "sqlite_startup_test";
    static char* argv[] = {name, nullptr};
    if (!qApp) new QApplication(argc, argv);
  }
  void SetUp() override {
    ASSERT_TRUE(FTemp.isValid());
    qputenv("KELVAT_REGISTRY_FILE", FTemp.filePath(QStringLiteral("registry.ini")).toUtf8());
    FAppFolder = FTemp.path() + QStringLiteral("/shop/");
    QDir().mkpath(FAppFolder);
    ASSERT_TRUE(QFile::copy(QStringLiteral(KELVAT_SOURCE_DIR "/examples/empty/forms.xml"),
                            FAppFolder + QStringLiteral("forms.xml")));
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(KELVAT_FIXTURES "/db/tables.ini"), FAppFolder + QStringLiteral("tables.ini")));
  }
  void TearDown() override {
    qunsetenv("KELVAT_REGISTRY_FILE");
    SetDatabaseConnections(nullptr, nullptr);
  }

  // One start of the program on the application folder; the statements its SQLite connection ran.
  QStringList Start(TStartupState& state) {
    TfrmMainKelvat form(nullptr);
    form.SetArguments({QStringLiteral("/opt/kelvat/kelvat"), FAppFolder});
    QStringList statements;
    form.SQLConnection->SetTrace([&](const QString& sql) { statements.append(sql); });
    TInitStages stages(form);
    state.AppFolder = FAppFolder;
    state.ExeName = QStringLiteral("kelvat");
    RunStartup(stages, &form, &form, state);
    // The helpers work on the main form's connection.
    EXPECT_EQ(&SQLiteConnection(), form.SQLConnection);
    EXPECT_TRUE(form.SQLConnection->Connected());
    EXPECT_TRUE(SQLExec(QStringLiteral("INSERT INTO \"goods\" (\"name\") VALUES ('pear')"), &form, &form));
    SetDatabaseConnections(nullptr, nullptr);
    return statements;
  }

  QTemporaryDir FTemp;
  QString FAppFolder;
};

TEST_F(SQLiteStartupTest, FirstStartCreatesTheFileAndTablesTheSecondKeepsThem) {
  TScopedRecorder ui;
  auto creates = [](const QStringList& statements) { return statements.filter(QStringLiteral("CREATE TABLE")).size(); };
  TStartupState first;
  const QStringList firstRun = Start(first);
  EXPECT_TRUE(first.DatabaseReady);
  EXPECT_EQ(first.DatabaseFile, FAppFolder + QStringLiteral("sqlite.db"));
  EXPECT_EQ(DatabaseFile, first.DatabaseFile);
  EXPECT_TRUE(QFile::exists(FAppFolder + QStringLiteral("sqlite.db")));
  ASSERT_GE(firstRun.size(), 2);
  EXPECT_EQ(firstRun.mid(0, 2),
            (QStringList{QStringLiteral("PRAGMA foreign_keys=ON;"), QStringLiteral("PRAGMA busy_timeout=3000;")}));
  EXPECT_EQ(creates(firstRun), 1);

  TStartupState second;
  const QStringList secondRun = Start(second);
  EXPECT_TRUE(second.DatabaseReady);
  EXPECT_EQ(creates(secondRun), 1);
  EXPECT_EQ(secondRun.indexOf(QStringLiteral("BEGIN")) + 2, secondRun.indexOf(QStringLiteral("COMMIT")));
  TSQLiteConnection check(FAppFolder + QStringLiteral("sqlite.db"));
  EXPECT_EQ(check.Query(QStringLiteral("SELECT COUNT(*) FROM goods"))->Fields(0).AsInteger(), 2);
  for (const auto& call : ui->CallsOf(QStringLiteral("MessageDlg"))) ADD_FAILURE() << call.Text.toStdString();
}

// A file that a failed first start left without its tables gets them on the next start.
TEST_F(SQLiteStartupTest, AFileWithoutItsTablesGetsThem) {
  TScopedRecorder ui;
  {
    TSQLiteConnection empty(FAppFolder + QStringLiteral("sqlite.db"));
    empty.Open();
  }
  TStartupState state;
  Start(state);
  TSQLiteConnection check(FAppFolder + QStringLiteral("sqlite.db"));
  EXPECT_EQ(check.Query(QStringLiteral("SELECT COUNT(*) FROM goods"))->Fields(0).AsInteger(), 1);
  for (const auto& call : ui->Calls()) ADD_FAILURE() << call.Text.toStdString();
}

}  // namespace
