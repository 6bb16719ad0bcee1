// The report button's own SELECT. Its search conditions are the record grid's, but for an edit:
// a report compares "=", "%s%" and "s%" as texts and any other filter with a whole number, which
// goes in as the number read, never as the text typed.
#include "shell/ReportStatement.h"

#include "data/DatabaseGlobals.h"
#include "data/Lang.h"
#include "data/SqlDialect.h"
#include "data/SqlExecution.h"
#include "data/TableDefinitions.h"
#include "forms/SearchConditions.h"
#include "forms/TdbButton.h"
#include "forms/TdbEdit.h"
#include "forms/TdbStringGridEx.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/UserInterface.h"

namespace {

// Composes the text of a SELECT from a report button's properties and its form's search controls;
// it runs nothing itself. Each listed field becomes an expression with an alias, and the named
// controls are looked up once and then used twice, first to find the tables to join and then to
// write the conditions. The button's record, its filter and its order follow. Building has side
// effects on the form, since a rejected number clears its edit.
const QString DQ = QStringLiteral("\"");

QString Q(const QString& name) { return IdentifierQuote + name + IdentifierQuote; }

QString DatePattern(const QString& format, const char* kind) {
  QString pattern;
  if (IsMySQL) DateFormatToMySQL(format, QLatin1String(kind), pattern);
  else DateFormatToSQLite(format, QLatin1String(kind), pattern);
  return pattern;
}

// One column of the field list, as the user's locale shows its kind.
QString Column(const QString& item) {
  QString table, field;
  SplitTableField(item, table, field);
  const QString type = GetFieldType(table, field);
  // The whole table.field pair is quoted as one alias, so fields of the same name from two joined
  // tables stay apart in the result.
  const QString alias = Q(table + QLatin1Char('.') + field);
  const QString fr = Q(table) + QLatin1Char('.') + Q(field);
  // The two dialects take their arguments in opposite order: DATE_FORMAT(field,'pattern') for
  // MySQL, strftime('pattern',field) for SQLite.
  auto formatted = [&](const QString& pattern) {
    return (IsMySQL ? QStringLiteral("DATE_FORMAT(") + fr + QStringLiteral(",'") + pattern + QStringLiteral("')")
                    : QStringLiteral("strftime('") + pattern + QStringLiteral("',") + fr + QLatin1Char(')')) +
           QStringLiteral(" AS ") + alias;
  };
  const QString date = DatePattern(FormatSettings.ShortDateFormat, "DATE");
  const QString time = DatePattern(FormatSettings.LongTimeFormat, "TIME");
  if (type == QLatin1String("DATE")) return formatted(date);
  if (type == QLatin1String("TIME")) return formatted(time);
  if (type == QLatin1String("DATETIME")) return formatted(date + QLatin1Char(' ') + time);
  // There is no ELSE branch, so NULL or a value other than 0 and 1 comes out as NULL, neither Yes
  // nor No.
  if (type == QLatin1String("BOOLEAN"))
    return QStringLiteral("(CASE WHEN ") + fr + QStringLiteral(" = 1 THEN '") + EscapeSQLString(Lang.Yes) +
           QStringLiteral("' WHEN ") + fr + QStringLiteral(" = 0 THEN '") + EscapeSQLString(Lang.No) +
           QStringLiteral("' END) AS ") + alias;
  return fr + QStringLiteral(" AS ") + alias;
}

void EditCondition(TdbEdit& edit, TSearchConditions& where) {
  QString v = edit.Text();
  // Only masked edits are trimmed; blanks typed into a plain edit take part in the comparison.
  if (!edit.EditMask().isEmpty()) v = v.trimmed();
  const QString filter = edit.dbFilter();
  const QString fr = SearchFieldRef(edit.dbTable(), edit.dbField());
  // For the text ab the three text filters give LIKE 'ab', LIKE '%ab%' and LIKE 'ab%'.
  if (filter == QLatin1String("=")) {
    where.Add(fr + QStringLiteral(" LIKE '") + EscapeSQLString(v) + QLatin1Char('\''));
  } else if (filter == QLatin1String("%s%")) {
    where.Add(fr + QStringLiteral(" LIKE '%") + EscapeSQLString(v) + QStringLiteral("%'"));
  } else if (filter == QLatin1String("s%")) {
    where.Add(fr + QStringLiteral(" LIKE '") + EscapeSQLString(v) + QStringLiteral("%'"));
  } else {
    // The filter itself serves as the operator here: >= with the text 12 appends >=12 to the
    // field. Text that is no number adds no condition, so the statement is still built, without
    // this restriction.
    int number = 0;
    if (!TryStrToInt(v, number)) {
      UI().MessageDlg(DialogOwnerOf(&edit), Lang.Error, DQ + v + DQ + QLatin1Char(' ') + Lang.Not_a_number,
                      TMsgDlgType::mtInformation, mbOK);
      edit.SetText(QString());
      return;
    }
    where.Add(fr + filter + QString::number(number));
  }
}

}  // namespace

QString BuildReportStatement(TdbButton& button) {
  const QString base = button.dbGeneralTable();
  QStringList columns;
  const QStringList fieldItems = SplitGridItems(button.dbListFields());
  for (const QString& item : fieldItems) columns << Column(item);
  // DISTINCT merges records that agree in every listed column, so the report can show fewer rows
  // than the table holds.
  QString sql = QStringLiteral("SELECT DISTINCT ") + ExpandCalcFields(columns.join(QLatin1Char(',')), true) +
                QStringLiteral(" FROM ") + Q(base);

  QList<TComponent*> controls;
  if (TComponent* form = button.Owner())
    for (const QString& name : button.dbListControls().split(QLatin1Char(',')))
      if (TComponent* control = form->FindComponent(name)) controls << control;
  // Every item ends in a comma so that the field list can be appended directly when the joins are
  // worked out.
  QString searchList;
  for (TComponent* control : controls) {
    const QString item = SearchJoinItem(control);
    if (!item.isEmpty()) searchList += item + QLatin1Char(',');
  }
  QString joins;
  int linkCount = 0;
  // Tables come from both the search controls and the field list, because a condition may address
  // a table that no printed column uses.
  WriteSearchJoins(base, GetJoinTables(base, searchList + fieldItems.join(QLatin1Char(','))), joins, linkCount);
  sql += joins;

  TSearchConditions where;
  for (TComponent* control : controls) {
    if (auto* edit = dynamic_cast<TdbEdit*>(control)) {
      if (!edit->IsEmpty()) EditCondition(*edit, where);
    } else {
      AddSearchCondition(base, control, where);
    }
  }
  // An id of -1 means the button holds no record, and then the rows are not narrowed to one. The
  // same holds when the button's table is not its parent table.
  if (button.dbGeneralTableId() != -1 && base == button.dbParentTable())
    where.Add(Q(button.dbParentTable()) + QStringLiteral(".id = ") + QString::number(button.dbGeneralTableId()));
  // The parentheses keep an OR inside the filter from loosening the other conditions: x AND (a OR
  // b), not x AND a OR b.
  if (!button.dbFilter().isEmpty()) where.Add(QLatin1Char('(') + button.dbFilter() + QLatin1Char(')'));
  sql += where.Text;

  // A custom order goes in as written and takes precedence; the sort field and its direction count
  // only without one.
  if (!button.dbCustomOrderBy().isEmpty()) sql += QStringLiteral(" ORDER BY ") + button.dbCustomOrderBy();
  else if (!button.dbSortField().isEmpty())
    sql += QStringLiteral(" ORDER BY ") + QuoteTableField(button.dbSortField()) + QLatin1Char(' ') +
           (button.dbSortAsc() ? QStringLiteral("ASC") : QStringLiteral("DESC"));
  return sql;
}
