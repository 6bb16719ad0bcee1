// The dialect flags and the installed connections.
#include "data/DatabaseGlobals.h"

#include "platform/db/MySQLConnection.h"
#include "platform/db/SQLiteConnection.h"

bool IsMySQL = false;
QString IdentifierQuote = QStringLiteral("\"");
QString DatabaseFile;

namespace {

// Nothing here deletes these. They stay null until SetDatabaseConnections runs, and a later call
// replaces both.
TSQLiteConnection* InstalledSQLite = nullptr;
TMySQLConnection* InstalledMySQL = nullptr;

[[noreturn]] void NoConnection() { throw EDatabaseError(QStringLiteral("No database connection")); }

}  // namespace

void SetDialect(bool isMySQL) {
  // The flag and the quote must change together; their initial values match SetDialect(false).
  IsMySQL = isMySQL;
  IdentifierQuote = isMySQL ? QStringLiteral("`") : QStringLiteral("\"");
}

void SetDatabaseConnections(TSQLiteConnection* sqlite, TMySQLConnection* mysql) {
  InstalledSQLite = sqlite;
  InstalledMySQL = mysql;
}

TSQLiteConnection& SQLiteConnection() {
  if (!InstalledSQLite) NoConnection();
  return *InstalledSQLite;
}

TMySQLConnection& MySQLConnection() {
  if (!InstalledMySQL) NoConnection();
  return *InstalledMySQL;
}

// Only the connection of the current dialect has to be installed. The choice is made anew on each
// call, so a reference kept across SetDialect may belong to the other dialect.
TDbConnection& ActiveConnection() {
  if (IsMySQL) return MySQLConnection();
  return SQLiteConnection();
}
