// The record grid's query builder: one SELECT over the grid's base table and the tables its field
// list and search controls touch, with the conditions of the search controls (or of the parent
// record), the grid's own filter, the order and the limit. The values users typed reach the text
// escaped or as numbers written by the builder; the application's own pieces (dbFilter,
// dbCustomOrderBy) go in as they stand.
#include "forms/TdbStringGridEx.h"

#include "forms/SearchConditions.h"

#include "data/DatabaseGlobals.h"
#include "data/Lang.h"
#include "data/SqlDialect.h"
#include "data/SqlExecution.h"
#include "data/TableDefinitions.h"
#include "forms/TdbCheckBox.h"
#include "forms/TdbComboBox.h"
#include "forms/TdbDateTimePicker.h"
#include "forms/TdbEdit.h"
#include "forms/TdbEditCount.h"
#include "forms/TdbMemo.h"
#include "forms/TdbMonthCalendar.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/UserInterface.h"

#include <cmath>

namespace {

const QString DQ = QStringLiteral("\"");

QString Q(const QString& name) { return IdentifierQuote + name + IdentifierQuote; }

bool IsOneOf(const QString& text, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (text == QLatin1String(name)) return true;
  return false;
}

// A text as a number, in the user's notation or with "." as the decimal separator.
bool ReadSearchNumber(const QString& text, double& value) {
  return TryStrToFloat(text, value, FormatSettings) || TryStrToFloat(text, value, TFormatSettings::Invariant());
}

void NotANumber(const TdbStringGridEx& grid, const QString& text) {
  UI().MessageDlg(DialogOwnerOf(&grid), Lang.Error, DQ + text + DQ + QLatin1Char(' ') + Lang.Not_a_number,
                  TMsgDlgType::mtInformation, mbOK);
}

void EditCondition(const TdbStringGridEx& grid, TdbEdit& edit, TSearchConditions& where) {
  QString typed = edit.Text();
  if (!edit.EditMask().isEmpty()) typed = typed.trimmed();
  const QString filter = edit.dbFilter();
  const QString type = GetFieldType(edit.dbTable(), edit.dbField());
  const bool numericField = IsOneOf(type, {"REAL", "CURRENCY", "INTEGER"});
  const bool numeric = numericField || (type == QLatin1String("CALC") && (edit.NumbersOnly() || edit.dbCurrency()));
  const bool pattern = IsOneOf(filter, {"%s%", "s%"});
  QString v = typed;
  if (numeric) {
    // The test runs on what the user typed: a converted value would make a number of any text.
    QString number = edit.dbCurrency() ? edit.NumberFilter(typed, false, false) : typed;
    if (number.startsWith(edit.DecimalSeparator())) number.prepend(QLatin1Char('0'));
    double value = 0;
    if (!ReadSearchNumber(number, value)) {
      NotANumber(grid, typed);
      edit.SetText(QString());
      return;
    }
    v = type == QLatin1String("INTEGER") ? QString::number(qint64(std::trunc(value)))
                                         : FloatToStr(value, TFormatSettings::Invariant());
  } else if (!pattern && filter != QLatin1String("=")) {
    double value = 0;
    if (!TryStrToFloat(v, value, TFormatSettings::Invariant())) {
      NotANumber(grid, typed);
      edit.SetText(QString());
      return;
    }
  }
  v = EscapeSQLString(v);
  const QString fr = SearchFieldRef(edit.dbTable(), edit.dbField());
  if (filter == QLatin1String("%s%")) where.Add(fr + QStringLiteral(" LIKE '%") + v + QStringLiteral("%'"));
  else if (filter == QLatin1String("s%")) where.Add(fr + QStringLiteral(" LIKE '") + v + QStringLiteral("%'"));
  else if (filter == QLatin1String("=") && !numeric) where.Add(fr + QStringLiteral(" LIKE '") + v + QLatin1Char('\''));
  else if (!IsOneOf(filter, {"=", ">", ">=", "<", "<="})) return;
  else if (numeric) where.Add(fr + filter + v);
  else
    // A text column compared as text: the number the user typed goes in as a quoted literal.
    where.Add(fr + filter + QLatin1Char('\'') + v + QLatin1Char('\''));
}

void AddCondition(const TdbStringGridEx& grid, const QString& base, TComponent* control, TSearchConditions& where) {
  if (auto* edit = dynamic_cast<TdbEdit*>(control)) {
    if (!edit->IsEmpty()) EditCondition(grid, *edit, where);
  } else {
    AddSearchCondition(base, control, where);
  }
}

// Sets a flag for as long as it lives.
class TFlagScope {
public:
  explicit TFlagScope(bool& flag) : FFlag(flag) { FFlag = true; }
  ~TFlagScope() { FFlag = false; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

private:
  bool& FFlag;
};

}  // namespace

bool TdbStringGridEx::BuildQuery(TGridQuery& query) {
  if (FGeneralTable.isEmpty() || FListFields.isEmpty()) return false;
  const TFlagScope building(FBuildingSearch);
  QString base;
  ForeignKeyToTable(FGeneralTable, base);
  query = TGridQuery();
  query.BaseTable = base;
  query.FieldItems = SplitGridItems(FListFields);

  QStringList columns;
  for (const QString& item : query.FieldItems) {
    QString table, field;
    SplitTableField(item, table, field);
    const bool marker = item == QLatin1String("#");
    const QString type = marker ? QString() : GetFieldType(table, field);
    query.FieldTypes << type;
    if (marker) columns << DQ + QStringLiteral("$autoinc") + DQ;
    else if (type == QLatin1String("CALC")) columns << Q(table) + QLatin1Char('.') + Q(field);
    else columns << Q(table) + QLatin1Char('.') + Q(field) + QStringLiteral(" as ") + DQ + item + DQ;
  }
  const QString columnList = ExpandCalcFields(columns.join(QLatin1Char(',')), true);

  // The search controls, read only without a parent record.
  QList<TComponent*> controls;
  const bool searching = FParentTableId == -1;
  if (searching && Owner())
    for (const QString& name : FListControls.split(QLatin1Char(',')))
      if (TComponent* control = Owner()->FindComponent(name)) controls << control;
  QString searchList;
  for (TComponent* control : controls) {
    const QString item = SearchJoinItem(control);
    if (!item.isEmpty()) searchList += item + QLatin1Char(',');
  }
  const QStringList joinTables = GetJoinTables(base, searchList + query.FieldItems.join(QLatin1Char(',')));
  QString joins;
  const QString links = WriteSearchJoins(base, joinTables, joins, query.LinkCount);

  QString sql = QStringLiteral("SELECT DISTINCT ") + columnList + QLatin1Char(',') + Q(base) +
                (links.isEmpty() ? QStringLiteral(".id") : QStringLiteral(".id,") + links) + QStringLiteral(" FROM ") +
                Q(base) + joins;

  TSearchConditions where;
  for (TComponent* control : controls) AddCondition(*this, base, control, where);
  if (!searching && FParentTableId > -1 && FieldExists(FGeneralTable, QStringLiteral("id_") + FParentTable))
    where.Add(QLatin1Char('(') + Q(FGeneralTable) + QLatin1Char('.') + Q(QStringLiteral("id_") + FParentTable) +
              QLatin1Char('=') + QString::number(FParentTableId) + QLatin1Char(')'));
  if (!FFilter.isEmpty()) where.Add(QLatin1Char('(') + FFilter + QLatin1Char(')'));
  sql += where.Text;

  if (!FCustomOrderBy.isEmpty()) {
    sql += QStringLiteral(" ORDER BY ") + FCustomOrderBy;
  } else if (!FSortField.isEmpty()) {
    QString order = QuoteTableField(FSortField);
    QString table, field;
    SplitTableField(FSortField, table, field);
    if (!IsMySQL && IsOneOf(GetFieldType(table, field), {"REAL", "CURRENCY"}))
      order = QStringLiteral("CAST(") + order + QStringLiteral(" as REAL)");
    sql += QStringLiteral(" ORDER BY ") + order + QLatin1Char(' ') +
           (FSortAsc ? QStringLiteral("ASC") : QStringLiteral("DESC"));
  }
  if (FLimit != 0) sql += QStringLiteral(" LIMIT ") + QString::number(FLimit);
  query.SQL = sql;
  return true;
}

QString TdbStringGridEx::dbExecute() {
  // A search started while this one reads its controls (a change relay of an edit it clears)
  // would build from half-read controls; the running one loads the result.
  if (FBuildingSearch) return QString();
  if (FGeneralTable.isEmpty() || FListFields.isEmpty()) return QString();
  FSQL.clear();
  TGridQuery query;
  if (BuildQuery(query)) dbLoadQuery(query);
  return QString();
}
