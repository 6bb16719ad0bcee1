// The application's table definitions as the SQL builders see them: tables.ini read once into the
// field and calculated-field lists at start-up, and the look-ups on those lists (a field's type,
// whether it exists, is calculated or a counter, a table's column list, the tables a field list
// touches). Before LoadTablesIni has run the lists are empty and every look-up answers as for a
// table without fields.
#pragma once

#include <QString>
#include <QStringList>

// One entry per field entry and plain key of tables.ini, in file order: table "=" field "=" type.
extern QStringList FieldTypeList;
// One entry per calculated field: table "." field "=" the expression as written.
extern QStringList CalcFieldList;

// Fills both lists from the tables.ini at the path (a missing file gives empty lists) and
// remembers the path for the option look-ups of TableOptions.h.
void LoadTablesIni(const QString& fileName);
// Empties both lists again (the main form's shut-down).
void FreeTableDefinitions();

// Table and field names are compared without regard to case unless said otherwise.
bool FieldExists(const QString& table, const QString& field);
// The type of the first matching entry, "COUNTER" when its field name is exactly "record_count",
// empty when the field is unknown.
QString GetFieldType(const QString& table, const QString& field);
// The start value of the table's record_count counter; 0 when absent or not a number.
int GetCounterStartValue(const QString& table);
// Q table Q "." Q field Q for every field of the table, picture and file fields followed by their
// "_filename" column, joined by commas (Q is IdentifierQuote).
QString BuildTableFieldList(const QString& table);
// tableField is "table.field", matched exactly (with case).
bool IsCalcField(const QString& tableField);
// The calculated field's expression, ready for SQL and between parentheses; empty when the field
// is not calculated.
QString GetCalcFieldExpr(const QString& table, const QString& field);
// The comma-separated column list with each calculated column replaced by its expression and an
// alias: 'table.field' with withTableAlias, else 'field'.
QString ExpandCalcFields(const QString& columnList, bool withTableAlias);
// The tables other than baseTable that a comma-separated list of table.field items names, each
// once, dictionary tables moved towards the end for the join order.
QStringList GetJoinTables(const QString& baseTable, const QString& fieldList);
// The parts before and after the first point; without a point the table is empty.
void SplitTableField(const QString& tableField, QString& table, QString& field);
