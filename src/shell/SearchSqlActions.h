// The search and SQL button actions: a search hands the button's search settings to its record
// grid and runs the grid's query; the SQL action fills the button's SQL text with the values of
// its form's controls and runs it into a grid or as a statement.
#pragma once

#include <QString>

class TComponent;
class TdbButton;

// adbSearch: the record grid of the button's form named by dbResultControl loses its parent link,
// takes the button's table, fields, captions, footers, search controls and order, and runs its
// query. False (the click ends there) when that name gives no record grid of the form.
bool SearchAction(TdbButton& button);

// adbSQL: dbSQL with its placeholders filled, run into the component of the button's form that
// dbResultControl names (which takes the button's captions and table and keeps the text it ran),
// or by SQLExec when that names no component. False (the click ends there) when the statement
// fails or the component named is not a record grid.
bool SQLAction(TdbButton& button);

// The text with every "{Name}" of a control of form replaced by that control's value and, unless
// generalTableId is -1, every "$id" by generalTableId, names and "$id" in any letter case. One
// pass over the text: what a value holds, "{x}" or "$id" included, goes in as it stands and is
// never replaced itself. A "{...}" that names no control with a value stays as it is.
// joinCalendarDay: a time picker joined to another control's day (dbCalendarControl) gives that
// day's moment, as the SQL action has it; without it (the report action) its time of day alone.
QString FillSQLPlaceholders(const QString& sql, TComponent& form, int generalTableId, bool joinCalendarDay = true);

// What a control puts in for its placeholder: numbers of numeric fields as numbers with "." (NULL
// when the text reads as none), texts escaped for the dialect in use, list and grid selections as
// record ids, check boxes as 1, 0 or NULL, dates and times as quoted literals. False for a
// component of a class that has no value.
bool PlaceholderValue(TComponent& component, QString& value, bool joinCalendarDay = true);
