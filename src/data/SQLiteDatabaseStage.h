// The SQLite database stage of start-up: the file becomes the connection's database (created
// when missing) and the two PRAGMAs the generated SQL relies on run on it, the first opening it.
#pragma once

#include <QString>

class TSQLiteConnection;

// EDatabaseError when the file cannot be opened or is no database; nothing is guarded here.
void OpenSQLiteDatabase(TSQLiteConnection& connection, const QString& databaseFile);
// The SQLite connection start-up works on: the main form's, once it has installed it
// (SetDatabaseConnections); until then one that lives for the run is installed in its place.
TSQLiteConnection& StartupSQLiteConnection();
