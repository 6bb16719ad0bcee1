// The dialect of the application's database and the connections every SQL builder and helper
// runs on. Start-up sets the dialect; the main form owns the two connections for the whole run
// and hands them over here when it creates them, so the data layer never reaches up for them.
#pragma once

#include <QString>

class TDbConnection;
class TSQLiteConnection;
class TMySQLConnection;

// True when the application's database is a MySQL server; else a SQLite file.
extern bool IsMySQL;
// Put around table and field names: the back quote with MySQL, the double quote with SQLite.
extern QString IdentifierQuote;

// The SQLite file (full path) once start-up has chosen it; its folder is the base of linked-file
// paths that begin with a single backslash. Empty with MySQL.
extern QString DatabaseFile;

// Sets IsMySQL and the IdentifierQuote that goes with it.
void SetDialect(bool isMySQL);

// The main form's connections (SQLConnection, MySQLConnection); either may be null.
void SetDatabaseConnections(TSQLiteConnection* sqlite, TMySQLConnection* mysql);
// The installed connections; EDatabaseError "No database connection" when none is installed.
TSQLiteConnection& SQLiteConnection();
TMySQLConnection& MySQLConnection();
// The one of the dialect in use.
TDbConnection& ActiveConnection();
