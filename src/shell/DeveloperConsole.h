// The developer console on the main form: a statement typed into a hidden memo runs on the
// SQLite connection and its result is listed in another; a second button builds the schema from a
// developer's tables.ini. Nothing in the program makes the console visible.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class IInitStages;

// A result set read in full, as the console lists it.
struct TConsoleResult {
  QStringList FieldNames;
  QList<QStringList> Rows;  // values as text, one list per row in field order
};

// The lines of the result memo: "No:" and the record count, the field names one per line, then
// each row as its values each followed by "|", or "NO RESULT" when there are no rows.
QStringList ConsoleResultLines(const TConsoleResult& result);

// The developer's tables.ini for Create Tables: KELVAT_DEVELOPER_TABLES_INI when set, else the
// application's own.
QString DeveloperTablesIni(const QString& appFolder);

// Create Tables: every CREATE TABLE statement of the file, run one by one on the SQLite
// connection; the first failure stops them and is shown.
void CreateDeveloperTables(IInitStages& stages, const QString& tablesIni);
