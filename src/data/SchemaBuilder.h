// Turns tables.ini into CREATE TABLE IF NOT EXISTS statements, one per table in file order, for
// MySQL or SQLite. Start-up runs them; existing tables are never altered, so a column added to
// tables.ini later reaches only tables created after it.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One table of tables.ini as the schema holds it: its statement, or why none can be made.
struct TSchemaStatement {
  QString Table;  // the section name; empty for a statement of start-up's own
  QString Sql;    // one statement
  // Set instead of Sql when a field's type is not a type name (words, and a size in parentheses
  // such as VARCHAR(255)) or its default, used bare, is not a literal (a number, a quoted text,
  // CURRENT_TIMESTAMP): the text names the field. Such a table is never sent to the database.
  QString Error;
};

// All tables (empty tableName) or the one whose section name equals tableName without regard to
// case, in file order. A missing file gives none. Names are quoted with the dialect's quote
// doubled inside them, so every name stays one name.
QList<TSchemaStatement> BuildSchema(const QString& tablesIni, const QString& tableName, bool mySQL);
// The same in the dialect of IsMySQL.
QList<TSchemaStatement> BuildSchema(const QString& tablesIni, const QString& tableName);
// The statements alone, of the tables that could be built.
QStringList BuildCreateTableSQL(const QString& tablesIni, const QString& tableName);
QStringList BuildCreateTableSQL(const QString& tablesIni, const QString& tableName, bool mySQL);
