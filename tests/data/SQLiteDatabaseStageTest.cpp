// The SQLite stage of start-up: a missing file is created with foreign keys on and the busy
// time-out set, an existing one keeps its rows, and a file that is no database fails at once.
#include <gtest/gtest.h>

#include "data/DatabaseGlobals.h"
#include "data/SQLiteDatabaseStage.h"
#include "platform/db/SQLiteConnection.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

TEST(SQLiteDatabaseStage, CreatesAMissingFileAndKeepsAnExistingOne) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("sqlite.db"));
  {
    // The inner block destroys this connection before the second one opens the file, so the row
    // read later must come from disk.
    TSQLiteConnection connection;
    OpenSQLiteDatabase(connection, file);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(connection.Connected());
    // SQLite keeps this setting per connection, not in the file, so it has to be asked on the
    // connection that was just opened.
    EXPECT_EQ(connection.Query(QStringLiteral("PRAGMA foreign_keys"))->Fields(0).AsInteger(), 1);
    EXPECT_EQ(connection.Query(QStringLiteral("PRAGMA busy_timeout"))->Fields(0).AsInteger(), 3000);
    EXPECT_EQ(connection.LastSQL(), QStringLiteral("PRAGMA busy_timeout"));
    connection.Execute(QStringLiteral("CREATE TABLE t (v TEXT)"));
    connection.Execute(QStringLiteral("INSERT INTO t VALUES ('kept')"));
  }
  TSQLiteConnection again;
  OpenSQLiteDatabase(again, file);
  EXPECT_EQ(again.Query(QStringLiteral("SELECT v FROM t"))->Fields(0).AsString(), QStringLiteral("kept"));
}

TEST(SQLiteDatabaseStage, AFileThatIsNoDatabaseFailsAtTheFirstPragma) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("sqlite.db"));
  QFile junk(file);
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write(QByteArray(2048, 'j'));
  junk.close();
  TSQLiteConnection connection;
  QStringList traced;
  connection.SetTrace([&](const QString& sql) { traced.append(sql); });
  EXPECT_THROW(OpenSQLiteDatabase(connection, file), EDatabaseError);
  EXPECT_EQ(traced, QStringList{QStringLiteral("PRAGMA foreign_keys=ON;")});
  EXPECT_FALSE(connection.Connected());
}

}  // namespace

namespace {

TEST(SQLiteDatabaseStage, StartUpUsesTheInstalledConnectionOrInstallsOne) {
  // With nothing installed, StartupSQLiteConnection must install a connection of its own, which
  // SQLiteConnection then returns too.
  SetDatabaseConnections(nullptr, nullptr);
  TSQLiteConnection& standIn = StartupSQLiteConnection();
  EXPECT_EQ(&SQLiteConnection(), &standIn);
  TSQLiteConnection mainForms;
  SetDatabaseConnections(&mainForms, nullptr);
  EXPECT_EQ(&StartupSQLiteConnection(), &mainForms);
  // mainForms is a local object, so it is uninstalled before it is destroyed; otherwise later
  // tests would reach a dead connection.
  SetDatabaseConnections(nullptr, nullptr);
}

}  // namespace
