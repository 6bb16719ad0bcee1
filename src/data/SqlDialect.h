// The small routines that hide the differences between the two SQL dialects and turn values into
// SQL text and back: last insert id, change counter, the next counter value, lookup lists, date
// texts stored by SQLite, display formats as each dialect's date pattern, string literals, and
// names of the form table.field. They run on the connection of the dialect in use
// (DatabaseGlobals.h) and let database errors reach their caller.
#pragma once

#include "data/DatabaseGlobals.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Object.h"

#include <QString>

class TStringList;
struct TFormatSettings;
class TSQLiteConnection;

// The id of the last row inserted on the connection in use; -1 when the query gives no row.
int GetLastInsertID();
// "SELECT total_changes()" on the SQLite connection; -1 when no row.
int GetTotalChanges(TSQLiteConnection& connection);
int GetTotalChanges();
// The next value of the table's record_count column, never below startValue.
int GetNextRecordCount(const QString& table, int startValue);
// Fills the list with the display texts of one column, each with its record id as the attached
// object value (reinterpret_cast<qintptr>), after an empty first item with the id -1.
void FillLookupList(const QString& table, const QString& field, TStringList& list, const QString& fieldType, bool sort);
// A CURRENCY value as lookup lists show it: the number in the field's display format between the
// field's two option texts (GetFieldDisplayFormat, ReadFieldOption 1 and 2); a text that reads as
// no number stays as it is.
QString LookupCurrencyText(const QString& text, const QString& displayFormat, const QString& prefix,
                           const QString& suffix, const TFormatSettings& settings);
// The id attached to a lookup-list item, and the object value that carries an id.
inline int LookupItemId(TObject* object) { return int(reinterpret_cast<qintptr>(object)); }
inline TObject* LookupIdObject(int id) { return reinterpret_cast<TObject*>(qintptr(id)); }

// "yyyy-mm-dd", "hh:nn:ss.zzz" or both joined by a blank; 0 when the text does not parse.
TDateTime SQLStrToDateTime(const QString& text);
// The format settings of the database's date and time texts: "yyyy-mm-dd", "hh:nn:ss.zzz", "-"
// and ":" whatever the user's locale, "." before the milliseconds; the rest from the locale.
const TFormatSettings& SQLDateTimeSettings();
// A date-time as SQL writes it, "yyyy-mm-dd hh:nn:ss.000" (milliseconds always 000), and a date,
// "yyyy-mm-dd". The time always has ":" between its parts, since that is all the reading side and
// the databases take.
QString SQLDateTimeToStr(TDateTime value);
QString SQLDateToStr(TDateTime value);
// A date text between the dialect's date quotes: single on MySQL, double on SQLite.
QString QuoteSQLDate(const QString& text);
// A display format as the pattern of SQLite's strftime or MySQL's DATE_FORMAT; kind is "DATE"
// or "TIME" (which set the default first); a format of no known row leaves result as it is.
void DateFormatToSQLite(const QString& format, const QString& kind, QString& result);
void DateFormatToMySQL(const QString& format, const QString& kind, QString& result);
// The text made safe between single quotes in the dialect in use.
void EscapeSQLString(const QString& text, QString& result);
QString EscapeSQLString(const QString& text);
// "orders.id_customers2" gives "customers"; a text without a point stays as it is.
void ForeignKeyToTable(const QString& tableField, QString& result);
// The part after the first point, or the whole text.
void ExtractFieldPart(const QString& tableField, QString& result);
// Q name Q, a quote inside the name doubled.
QString QuoteIdentifier(const QString& name);
// Q name Q, or Q table Q "." Q field Q.
void QuoteTableField(const QString& tableField, QString& result);
QString QuoteTableField(const QString& tableField);
