// The per-table and per-field options of tables.ini that the lists do not carry: whether a table
// is a dictionary, whether a field is required, how a number is shown and the texts around it.
// The look-ups see tables.ini as it is on disk (a changed file is read again); callers still ask
// once per field while building a statement, never per row. A missing file answers the defaults.
#pragma once

#include <QString>

// The tables.ini these look-ups read: the one LoadTablesIni was given (the application folder's).
void SetTablesIniFile(const QString& fileName);
QString TablesIniFile();

bool IsDictionary(const QString& table);
// True when the table declares the field with one of the required prefixes "-", "~" or "+".
bool IsNotNullField(const QString& table, const QString& field);
// A FormatFloat pattern: "0.00" by default, "#,##" in front with thousands separators.
QString GetFieldDisplayFormat(const QString& table, const QString& field);
// The text of option "@" + number + field (1: shown before the value, 2: after it), without an
// enclosing '"(' ... ')"' pair.
QString ReadFieldOption(const QString& table, const QString& field, int number);
