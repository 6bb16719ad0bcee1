// The search conditions of the record grid's query builder and the report button's statement.
#include "forms/SearchConditions.h"

#include "data/DatabaseGlobals.h"
#include "data/SqlDialect.h"
#include "data/TableDefinitions.h"
#include "forms/TdbCheckBox.h"
#include "forms/TdbComboBox.h"
#include "forms/TdbDateTimePicker.h"
#include "forms/TdbEdit.h"
#include "forms/TdbEditCount.h"
#include "forms/TdbMemo.h"
#include "forms/TdbMonthCalendar.h"
#include "forms/TdbStringGridEx.h"
#include "platform/rtl/SysUtils.h"

namespace {

const QString DQ = QStringLiteral("\"");

// Quotes one identifier. A name of the form table.field has to be quoted part by part, as
// SearchFieldRef does, or the dot would become part of the name.
QString Q(const QString& name) { return IdentifierQuote + name + IdentifierQuote; }

}  // namespace

// The first condition opens the WHERE clause and later ones are joined with AND: "a=1" and then
// "b=2" append " WHERE a=1 AND b=2". AND binds tighter than OR, so a condition with alternatives
// must arrive in brackets.
void TSearchConditions::Add(const QString& condition) {
  Text += Any ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ");
  Text += condition;
  Any = true;
}

// A calculated field has no column to name, so its expression stands in for it. When the
// expression is empty, the quoted table and field are used as for a stored field.
QString SearchFieldRef(const QString& table, const QString& field) {
  if (IsCalcField(table + QLatin1Char('.') + field)) {
    const QString expression = GetCalcFieldExpr(table, field);
    if (!expression.isEmpty()) return expression;
  }
  return Q(table) + QLatin1Char('.') + Q(field);
}

namespace {

// The ids a multi-select combo searches for: its ticked items, the "all" item not among them.
QList<int> CheckedIds(const TdbComboBox& combo) {
  QList<int> ids;
  // With FirstEmptyItem the "all" item takes index 0, so the walk starts at 1.
  for (int i = combo.FirstEmptyItem() ? 1 : 0; i < combo.Items()->Count(); ++i)
    if (combo.GetChecked(i)) ids << combo.dbIndexToID(i);
  return ids;
}

// Shared by ComboCondition and SearchJoinItem, so that a combo asks for its tables in just the
// cases where it also adds a condition. For a single-select combo, -1 means that no record is
// selected.
bool ComboSearches(const TdbComboBox& combo) {
  return combo.MultiSelect() ? !CheckedIds(combo).isEmpty() : combo.dbItemID() != -1;
}

void ComboCondition(const TdbComboBox& combo, TSearchConditions& where) {
  if (!ComboSearches(combo)) return;
  QString key = QuoteTableField(combo.dbForeignKey());
  // A foreign key without a dot is a bare table name and is compared by that table's id; one with
  // a dot already names its field.
  if (!combo.dbForeignKey().contains(QLatin1Char('.'))) key += QStringLiteral(".id");
  if (!combo.MultiSelect()) {
    where.Add(key + QLatin1Char('=') + QString::number(combo.dbItemID()));
    return;
  }
  // Ticked ids 3 and 7 give (key=3 OR key=7). The list cannot be empty here, since ComboSearches
  // has turned that case away.
  QStringList terms;
  for (int id : CheckedIds(combo)) terms << key + QLatin1Char('=') + QString::number(id);
  where.Add(QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')'));
}

// Restricts the search by the records selected in another grid. A current ID of -1 means no record
// and adds nothing, even before the selected rows are counted.
void GridCondition(const QString& base, const TdbStringGridEx& other, TSearchConditions& where) {
  if (other.dbItemID() == -1) return;
  const QString table = other.dbGeneralTable();
  // Builds the condition for one ID, with the dotted table tested first. With base "orders" and ID
  // 5, a grid of "client" compares the id_client field of orders with 5, while a grid of "orders"
  // itself compares the id of orders with 5.
  auto single = [&](int id) {
    const QString n = QString::number(id);
    if (table.contains(QLatin1Char('.')))
      return Q(other.dbGetFKTable()) + QLatin1Char('.') + Q(other.dbGetFKName()) + QLatin1Char('=') + n;
    if (base.compare(table, Qt::CaseInsensitive) != 0)
      return Q(base) + QLatin1Char('.') + Q(QStringLiteral("id_") + table) + QLatin1Char('=') + n;
    return Q(base) + QStringLiteral(".id=") + n;
  };
  // Up to one selected row, the grid's current record decides; the rows are walked only for a real
  // multiple selection.
  if (other.SelectedCount() <= 1) {
    where.Add(single(other.dbItemID()));
    return;
  }
  QStringList terms;
  for (int r = 0; r < other.RowCount(); ++r)
    if (other.Selected(r)) terms << single(other.dbIndexToID(r));
  where.Add(QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')'));
}

// Bounds compared as the database's date texts: S and E of a month, D and D2 of a day; "="
// takes both bounds, "(fr >= S) AND (fr <= E)" for a month and "(fr >= D AND fr <= D2)" for a day.
QString BoundsCondition(const QString& fr, const QString& filter, const QString& first, const QString& last,
                        bool month) {
  // Equality means lying within the span, both ends included, because first and last are the
  // limits of a whole day or month.
  if (filter == QLatin1String("="))
    return QLatin1Char('(') + fr + QStringLiteral(" >= ") + first +
           (month ? QStringLiteral(") AND (") : QStringLiteral(" AND ")) + fr + QStringLiteral(" <= ") + last +
           QLatin1Char(')');
  // The strict comparisons leave out the whole span: for March, ">" starts after the last instant
  // of the 31st and "<" ends before the 1st, while ">=" and "<=" take March in.
  if (filter == QLatin1String(">")) return fr + QStringLiteral(" > ") + last;
  if (filter == QLatin1String(">=")) return fr + QStringLiteral(" >= ") + first;
  if (filter == QLatin1String("<")) return fr + QStringLiteral(" < ") + first;
  if (filter == QLatin1String("<=")) return fr + QStringLiteral(" <= ") + last;
  // An unknown filter gives an empty text, which the callers test for so that no empty condition
  // reaches the WHERE clause.
  return QString();
}

// Picks the form of the comparison from the picker's kind and the field's type. A calculated field
// has no type of its own here, so the picker's kind decides between Date() and Time(). A pairing
// that fits no branch adds nothing.
void PickerCondition(TdbDateTimePicker& picker, TSearchConditions& where) {
  if (!picker.Checked()) return;
  const QString type = GetFieldType(picker.dbTable(), picker.dbField());
  const bool calc = type == QLatin1String("CALC");
  const bool date = picker.Kind() == dtkDate;
  const bool monthYear = picker.dbKind() == QLatin1String("dtkMonthYear");
  const QString fr = SearchFieldRef(picker.dbTable(), picker.dbField());
  const QString filter = picker.dbFilter();
  if (date && !monthYear && (type == QLatin1String("DATE") || calc)) {
    // The time part is cut off in the control itself, so the picker keeps the shortened value
    // after the search; the text added below is read back from it.
    picker.SetDateTime(DateOf(picker.DateTime()));
    where.Add(QStringLiteral("Date(") + fr + QStringLiteral(") ") + filter + QStringLiteral(" Date(") +
              picker.dbStringDateTime() + QLatin1Char(')'));
  } else if (!date && (type == QLatin1String("TIME") || calc)) {
    picker.SetDateTime(TimeOf(picker.DateTime()));
    where.Add(QStringLiteral("Time(") + fr + QStringLiteral(") ") + filter + QStringLiteral(" Time(") +
              picker.dbGetTime() + QLatin1Char(')'));
  } else if (date && monthYear && type == QLatin1String("DATE")) {
    picker.SetDateTime(DateOf(picker.DateTime()));
    const QString first = SQLDateTimeToStr(StartOfTheMonth(picker.DateTime()));
    // EndOfTheMonth supplies the date and the last instant is appended as text, so February 2024
    // ends on the 29th at 23:59:59.999.
    const QString last = SQLDateToStr(EndOfTheMonth(picker.DateTime())) + QStringLiteral(" 23:59:59.999");
    const QString condition = BoundsCondition(fr, filter, DQ + first + DQ, DQ + last + DQ, true);
    if (!condition.isEmpty()) where.Add(condition);
  } else if (date && type == QLatin1String("DATETIME")) {
    picker.SetDateTime(DateOf(picker.DateTime()));
    // The day's first and last instant both belong to it: a month calendar saves a day at
    // 00:00:00.000 exactly.
    const QString d = picker.dbStringDateTime();
    // Twelve characters are the opening quote, a ten-character date such as 2024-03-05 and the
    // space after it. The end-of-day time replaces the rest, closing quote included, so a quote is
    // added again and must be of the kind that opened the text.
    const QString d2 = d.left(12) + QStringLiteral("23:59:59.999") + (IsMySQL ? QStringLiteral("'") : DQ);
    const QString condition = BoundsCondition(fr, filter, d, d2, false);
    if (!condition.isEmpty()) where.Add(condition);
  } else if (!date && type == QLatin1String("DATETIME") && !picker.dbCalendarControl().isEmpty()) {
    // When this call returns false the picker adds no condition at all.
    if (!picker.TakeCalendarDate()) return;
    // MySQL compares the field directly; otherwise both sides go through datetime(), so that they
    // are compared in the same text form.
    if (IsMySQL)
      where.Add(QLatin1Char(' ') + fr + QLatin1Char(' ') + filter + QLatin1Char(' ') + picker.dbGetDateTime());
    else
      where.Add(QStringLiteral("datetime(") + fr + QStringLiteral(") ") + filter + QStringLiteral(" datetime(") +
                picker.dbGetDateTime() + QLatin1Char(')'));
  }
}

void CalendarCondition(TdbMonthCalendar& calendar, TSearchConditions& where) {
  const QString type = GetFieldType(calendar.dbTable(), calendar.dbField());
  // Fields of other types get no condition from a month calendar.
  if (type != QLatin1String("DATE") && type != QLatin1String("CALC")) return;
  calendar.SetDate(DateOf(calendar.Date()));
  where.Add(QStringLiteral("Date(") + SearchFieldRef(calendar.dbTable(), calendar.dbField()) + QStringLiteral(") ") +
            calendar.dbFilter() + QStringLiteral(" Date(") + calendar.dbStringDateTime() + QLatin1Char(')'));
}

}  // namespace

// Names what the control's search refers to as "table.field", or gives an empty text when the
// control does not take part. Its tests for an empty, grayed or unselected control follow those of
// AddSearchCondition, and a change to one must be made in the other, or a condition could name a
// table that was not joined.
QString SearchJoinItem(TComponent* control) {
  const QString dot = QStringLiteral(".");
  if (auto* edit = dynamic_cast<TdbEdit*>(control))
    return edit->IsEmpty() ? QString() : edit->dbTable() + dot + edit->dbField();
  if (auto* memo = dynamic_cast<TdbMemo*>(control))
    return memo->Text().isEmpty() ? QString() : memo->dbTable() + dot + memo->dbField();
  if (auto* count = dynamic_cast<TdbEditCount*>(control))
    return count->Text().isEmpty() ? QString() : count->dbTable() + QStringLiteral(".null");
  if (auto* box = dynamic_cast<TdbCheckBox*>(control))
    return box->State() == cbGrayed ? QString() : box->dbTable() + dot + box->dbField();
  // A combo yields two items separated by a comma, its own field and its foreign key, for example
  // "orders.id_client,client", so the result cannot be taken as a single item.
  if (auto* combo = dynamic_cast<TdbComboBox*>(control))
    return ComboSearches(*combo)
               ? combo->dbGetTableName() + dot + combo->dbField() + QLatin1Char(',') + combo->dbForeignKey()
               : QString();
  if (auto* grid = dynamic_cast<TdbStringGridEx*>(control))
    return grid->dbItemID() == -1 ? QString() : grid->dbGeneralTable() + QStringLiteral(".id");
  if (auto* picker = dynamic_cast<TdbDateTimePicker*>(control))
    return picker->Checked() ? picker->dbTable() + dot + picker->dbField() : QString();
  // A calendar has no unchecked or empty state to test, so it is named each time.
  if (auto* calendar = dynamic_cast<TdbMonthCalendar*>(control)) return calendar->dbTable() + dot + calendar->dbField();
  return QString();
}

// Adds at most one condition for the control and leaves where as it was for a control that is not
// searching or is of another class. Only the grid branch needs base, to find the field that links
// the two tables.
void AddSearchCondition(const QString& base, TComponent* control, TSearchConditions& where) {
  if (auto* memo = dynamic_cast<TdbMemo*>(control)) {
    // No wildcards are put around the text here.
    if (!memo->Text().isEmpty())
      where.Add(SearchFieldRef(memo->dbTable(), memo->dbField()) + QStringLiteral(" LIKE '") +
                EscapeSQLString(memo->Text()) + QLatin1Char('\''));
  } else if (auto* count = dynamic_cast<TdbEditCount*>(control)) {
    // Only a whole number goes in, whatever a script put into the counter.
    qint64 number = 0;
    // The number is written from the parsed value and not from the text, so " 42 " becomes 42 and
    // a text that does not parse adds nothing.
    if (!count->Text().isEmpty() && TryStrToInt64(count->Text().trimmed(), number))
      where.Add(Q(count->dbTable()) + QStringLiteral(".record_count = ") + QString::number(number));
  } else if (auto* box = dynamic_cast<TdbCheckBox*>(control)) {
    // Grayed is the third state and stands for not searching; the other two compare with 1 or 0.
    if (box->State() != cbGrayed)
      where.Add(SearchFieldRef(box->dbTable(), box->dbField()) +
                (box->Checked() ? QStringLiteral("=1") : QStringLiteral("=0")));
  } else if (auto* combo = dynamic_cast<TdbComboBox*>(control)) {
    ComboCondition(*combo, where);
  } else if (auto* other = dynamic_cast<TdbStringGridEx*>(control)) {
    GridCondition(base, *other, where);
  } else if (auto* picker = dynamic_cast<TdbDateTimePicker*>(control)) {
    PickerCondition(*picker, where);
  } else if (auto* calendar = dynamic_cast<TdbMonthCalendar*>(control)) {
    CalendarCondition(*calendar, where);
  }
}

// Joins the pending tables to base, directly or through tables joined before. It appends to joins,
// adds to linkCount without resetting it, and returns the linking fields as a select list. The
// caller's list stays unchanged, since pending is a copy, and a table that finds no link is left
// out without an error.
QString WriteSearchJoins(const QString& base, QStringList pending, QString& joins, int& linkCount) {
  QStringList joined = {base};
  QString links;
  // Passes repeat because a table may link only through one that comes later in the list. With
  // base orders, pending city and client, orders.id_client and client.id_city, the first pass
  // joins client and the second city. A pass that adds nothing ends the loop.
  for (bool added = true; added && !pending.isEmpty();) {
    added = false;
    for (int i = 0; i < pending.size();) {
      const QString j = pending[i];
      const QString toJ = QStringLiteral("id_") + j;
      bool linked = false;
      // Tables are tried in the order in which they were joined, base first, and the first link
      // found is taken.
      for (const QString& k : joined) {
        const QString toK = QStringLiteral("id_") + k;
        // A field in the joined table that points to the new one is preferred; the opposite
        // direction is tried only without it.
        if (FieldExists(k, toJ)) {
          joins += QStringLiteral(" LEFT OUTER JOIN ") + Q(j) + QStringLiteral(" ON ") + Q(k) + QLatin1Char('.') +
                   Q(toJ) + QLatin1Char('=') + Q(j) + QStringLiteral(".id");
          // The alias is the table and field in one quoted name, such as "orders.id_client", which
          // keeps the link fields of different tables apart in the result.
          links += Q(k) + QLatin1Char('.') + Q(toJ) + QStringLiteral(" as ") + DQ + k + QStringLiteral(".") + toJ + DQ +
                   QLatin1Char(',');
        } else if (FieldExists(j, toK)) {
          // Here the new table points back to the joined one, so one row of k may match several
          // rows of j and appear once for each.
          joins += QStringLiteral(" LEFT OUTER JOIN ") + Q(j) + QStringLiteral(" ON ") + Q(k) + QStringLiteral(".id=") +
                   Q(j) + QLatin1Char('.') + Q(toK);
          links += Q(j) + QLatin1Char('.') + Q(toK) + QStringLiteral(" as ") + DQ + j + QStringLiteral(".") + toK + DQ +
                   QLatin1Char(',');
        } else {
          continue;
        }
        linked = true;
        break;
      }
      if (!linked) {
        // The index moves on only past a table that stays; after a removal the next one has slid
        // into position i.
        ++i;
        continue;
      }
      // The list grows only after the loop over it has ended, and at once, so that tables later in
      // the same pass can already link to j.
      joined << j;
      pending.removeAt(i);
      ++linkCount;
      added = true;
    }
  }
  // Removes the comma after the last field; with no links the text is empty and stays so.
  links.chop(1);
  return links;
}
