// The search conditions that the record grid's query builder and the report button's statement
// share: what each search control adds to the list of tables to join and to the WHERE clause, and
// the joins of those tables. An edit's condition is each builder's own, since their number rules
// differ. Values users typed reach the text escaped or as numbers written here.
#pragma once

#include <QString>
#include <QStringList>

class TComponent;

// The conditions written so far; the connector goes in only together with a condition.
struct TSearchConditions {
  QString Text;
  bool Any = false;
  void Add(const QString& condition);
};

// A search control's column: its calculated expression when it has one, else table.field quoted.
QString SearchFieldRef(const QString& table, const QString& field);

// What a search control adds to the list whose tables are joined; empty when it searches nothing.
QString SearchJoinItem(TComponent* control);

// The condition of a search control that is no edit: a memo, a counter, a check box, a lookup list,
// a record grid (its selection matched against base, the table searched), a date or time picker
// or a month calendar. Pickers and calendars are cut to their day or time of day first, as the
// user then sees what was searched. Nothing for a control that searches nothing, or an edit.
void AddSearchCondition(const QString& base, TComponent* control, TSearchConditions& where);

// Joins every table of pending that a table already in the statement links to, in passes, so
// that no ON clause names a table joined only later; appends the joins to joins, counts them in
// linkCount and returns the link columns (the record grid reads them back).
QString WriteSearchJoins(const QString& base, QStringList pending, QString& joins, int& linkCount);
