// The SQLite stage of start-up on the main form's connection.
#include "data/SQLiteDatabaseStage.h"

#include "data/DatabaseGlobals.h"
#include "platform/db/MySQLConnection.h"
#include "platform/db/SQLiteConnection.h"

#include <memory>

// Points a connection at a database file, switches on foreign keys and a lock wait of 3000
// milliseconds, and supplies the connection to use during start-up.
void OpenSQLiteDatabase(TSQLiteConnection& connection, const QString& databaseFile) {
  connection.SetDatabase(databaseFile);
  connection.SetFailIfMissing(false);
  connection.Execute(QStringLiteral("PRAGMA foreign_keys=ON;"));
  connection.Execute(QStringLiteral("PRAGMA busy_timeout=3000;"));
}

TSQLiteConnection& StartupSQLiteConnection() {
  try {
    return SQLiteConnection();
  } catch (const EDatabaseError&) {
    static std::unique_ptr<TSQLiteConnection> standIn;
    if (!standIn) standIn = std::make_unique<TSQLiteConnection>();
    TMySQLConnection* mysql = nullptr;
    try {
      mysql = &MySQLConnection();
    } catch (const EDatabaseError&) {}
    // Both connections are installed together, so the MySQL one found above is passed along, or
    // null when there is none.
    SetDatabaseConnections(standIn.get(), mysql);
    return *standIn;
  }
}
