// The SQLite stage of start-up on the main form's connection.
#include "data/SQLiteDatabaseStage.h"

#include "platform/db/SQLiteConnection.h"

void OpenSQLiteDatabase(TSQLiteConnection& connection, const QString& databaseFile) {
  connection.SetDatabase(databaseFile);
  connection.SetFailIfMissing(false);
  connection.Execute(QStringLiteral("PRAGMA foreign_keys=ON;"));
  connection.Execute(QStringLiteral("PRAGMA busy_timeout=3000;"));
}
