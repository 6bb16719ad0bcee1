// The search and SQL button actions over the record grid's query builder and SQLExec. The SQL
// action's placeholders are filled in one pass, so that a value the user typed can never turn
// into another placeholder, and its numbers go in as numbers only: a numeric edit whose text is
// no number gives NULL, never its text.
#include "shell/SearchSqlActions.h"

#include "data/SqlDialect.h"
#include "data/SqlExecution.h"
#include "data/TableDefinitions.h"
#include "forms/TdbButton.h"
#include "forms/TdbCheckBox.h"
#include "forms/TdbComboBox.h"
#include "forms/TdbDateTimePicker.h"
#include "forms/TdbEdit.h"
#include "forms/TdbEditCount.h"
#include "forms/TdbMemo.h"
#include "forms/TdbMonthCalendar.h"
#include "forms/TdbStringGridEx.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>

namespace {

const QString Null = QStringLiteral("NULL");

// The number an edit shows: a currency edit's text without its prefix, suffix and grouping. Any
// other character makes it no number, so a text such as "1 OR 1=1" reads as none.
bool ReadEditNumber(const TdbEdit& edit, double& value) {
  QString text = edit.Text().trimmed();
  if (edit.dbCurrency()) {
    if (!edit.dbSuffix().isEmpty() && text.endsWith(edit.dbSuffix())) text.chop(edit.dbSuffix().size());
    if (!edit.dbPrefix().isEmpty() && text.startsWith(edit.dbPrefix())) text.remove(0, edit.dbPrefix().size());
    const QChar grouping = FormatSettings.ThousandSeparator;
    if (grouping != edit.DecimalSeparator()) text.remove(grouping);
    text = text.trimmed();
    if (text.startsWith(edit.DecimalSeparator())) text.prepend(QLatin1Char('0'));
  }
  return TryStrToFloat(text, value, FormatSettings);
}

QString EditValue(const TdbEdit& edit) {
  const QString text = edit.Text();
  if (text.isEmpty()) return text;
  const QString type = GetFieldType(edit.dbTable(), edit.dbField());
  const bool real = type == QLatin1String("REAL") || type == QLatin1String("CURRENCY");
  const bool integer = type == QLatin1String("INTEGER");
  if (!real && !integer) return EscapeSQLString(text);
  double value = 0;
  if (!ReadEditNumber(edit, value) || !std::isfinite(value)) return Null;
  if (real) return FloatToStr(value, TFormatSettings::Invariant());
  const double whole = std::trunc(value);
  return whole == 0 ? QStringLiteral("0") : QString::number(whole, 'f', 0);
}

QString PickerValue(TdbDateTimePicker& picker, bool joinCalendarDay) {
  if (!picker.Checked()) return Null;
  switch (picker.Kind()) {
    case dtkDate: return picker.dbGetDate();
    case dtkTime:
      // A time searched together with another control's day goes in as that day's moment.
      if (joinCalendarDay && !picker.dbCalendarControl().isEmpty() && picker.TakeCalendarDate())
        return picker.dbGetDateTime();
      return picker.dbGetTime();
    default: return picker.dbGetDateTime();
  }
}

TdbStringGridEx* ResultGrid(const TdbButton& button, TComponent*& named) {
  named = button.ResultControl();
  return dynamic_cast<TdbStringGridEx*>(named);
}

}  // namespace

bool PlaceholderValue(TComponent& component, QString& value, bool joinCalendarDay) {
  if (auto* edit = dynamic_cast<TdbEdit*>(&component)) {
    value = EditValue(*edit);
  } else if (auto* memo = dynamic_cast<TdbMemo*>(&component)) {
    value = EscapeSQLString(memo->Text());
  } else if (auto* counter = dynamic_cast<TdbEditCount*>(&component)) {
    value = EscapeSQLString(counter->Text());
  } else if (auto* combo = dynamic_cast<TdbComboBox*>(&component)) {
    value = QString::number(combo->dbItemID());
  } else if (auto* grid = dynamic_cast<TdbStringGridEx*>(&component)) {
    value = QString::number(grid->dbItemID());
  } else if (auto* check = dynamic_cast<TdbCheckBox*>(&component)) {
    const TCheckBoxState state = check->State();
    value = state == cbChecked ? QStringLiteral("1") : state == cbUnchecked ? QStringLiteral("0") : Null;
  } else if (auto* picker = dynamic_cast<TdbDateTimePicker*>(&component)) {
    value = PickerValue(*picker, joinCalendarDay);
  } else if (auto* calendar = dynamic_cast<TdbMonthCalendar*>(&component)) {
    value = calendar->sqlValue();
  } else {
    return false;
  }
  return true;
}

QString FillSQLPlaceholders(const QString& sql, TComponent& form, int generalTableId, bool joinCalendarDay) {
  static const QString IdMark = QStringLiteral("$id");
  QString result;
  result.reserve(sql.size());
  qsizetype i = 0;
  while (i < sql.size()) {
    const QChar c = sql.at(i);
    if (c == QLatin1Char('$') && generalTableId != -1 &&
        QStringView(sql).mid(i, IdMark.size()).compare(IdMark, Qt::CaseInsensitive) == 0) {
      result += QString::number(generalTableId);
      i += IdMark.size();
      continue;
    }
    if (c == QLatin1Char('{')) {
      const qsizetype close = sql.indexOf(QLatin1Char('}'), i + 1);
      TComponent* control = close > i + 1 ? form.FindComponent(sql.mid(i + 1, close - i - 1)) : nullptr;
      QString value;
      if (control && PlaceholderValue(*control, value, joinCalendarDay)) {
        result += value;
        i = close + 1;
        continue;
      }
    }
    result += c;
    ++i;
  }
  return result;
}

bool SearchAction(TdbButton& button) {
  TComponent* named = nullptr;
  TdbStringGridEx* grid = ResultGrid(button, named);
  if (!grid) return false;
  // A grid opened for one parent record shows every matching row after a search.
  grid->FParentTable.clear();
  grid->FParentTableId = -1;
  grid->SetdbGeneralTable(button.dbGeneralTable());
  grid->FListFields = button.dbListFields();
  grid->FListFieldsNames = button.dbListFieldsNames();
  grid->FListFooters = button.dbListFooters();
  grid->FListControls = button.dbListControls();
  grid->FSortField = button.dbSortField();
  grid->FSortAsc = button.dbSortAsc();
  grid->FCustomOrderBy = button.dbCustomOrderBy();
  grid->dbExecute();
  return true;
}

bool SQLAction(TdbButton& button) {
  TComponent* form = button.Owner();
  if (!form) return false;
  const QString sql = FillSQLPlaceholders(button.dbSQL(), *form, button.dbGeneralTableId());
  TComponent* named = nullptr;
  if (TdbStringGridEx* grid = ResultGrid(button, named)) {
    grid->FListFieldsNames = button.dbListFieldsNames();
    grid->SetdbGeneralTable(button.dbGeneralTable());
    grid->FSQL = sql;
    grid->FGetSqlStatement = grid->dbSQLExecute();
    return true;
  }
  if (named) return false;
  return SQLExec(sql, form, &button);
}
