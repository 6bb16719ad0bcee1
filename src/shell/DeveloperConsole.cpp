// The developer console's listing and its Create Tables.
#include "shell/DeveloperConsole.h"

#include "platform/rtl/Paths.h"
#include "shell/InitStages.h"
#include "shell/Startup.h"

// Fields ID and Part with the single row 7, Bolt give "No:1", "ID", "Part" and "7|Bolt|". An empty
// result still lists its field names before "NO RESULT".
QStringList ConsoleResultLines(const TConsoleResult& result) {
  QStringList lines;
  lines << QStringLiteral("No:") + QString::number(result.Rows.size());
  lines << result.FieldNames;
  if (result.Rows.isEmpty()) {
    lines << QStringLiteral("NO RESULT");
    return lines;
  }
  for (const QStringList& row : result.Rows) {
    QString line;
    for (const QString& value : row) line += value + QLatin1Char('|');
    lines << line;
  }
  return lines;
}

QString DeveloperTablesIni(const QString& appFolder) {
  const QString configured = qEnvironmentVariable("KELVAT_DEVELOPER_TABLES_INI");
  // A variable that is set but empty counts as not set.
  return configured.isEmpty() ? FindFileNoCase(appFolder, QStringLiteral("tables.ini")) : configured;
}

void CreateDeveloperTables(IInitStages& stages, const QString& tablesIni) {
  // BuildCreateTableSQL finishes before ExecuteSchema starts, so an error raised while building
  // stops the work before any of these statements runs.
  ExecuteSchema(tablesIni, stages.BuildCreateTableSQL(tablesIni, QString()),
                [&](const QString& sql) { stages.ExecSQLite(sql); });
}
