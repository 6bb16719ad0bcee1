// Turns tables.ini into CREATE TABLE IF NOT EXISTS statements, one per table in file order, for
// MySQL or SQLite. Start-up runs them; existing tables are never altered, so a column added to
// tables.ini later reaches only tables created after it.
#pragma once

#include <QString>
#include <QStringList>

// All tables (empty tableName) or the one whose section name equals tableName without regard to
// case, in the dialect of IsMySQL. A missing file gives no statements.
QStringList BuildCreateTableSQL(const QString& tablesIni, const QString& tableName);
// The same for a dialect given by the caller.
QStringList BuildCreateTableSQL(const QString& tablesIni, const QString& tableName, bool mySQL);
