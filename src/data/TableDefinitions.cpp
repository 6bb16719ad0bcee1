// Reads tables.ini into FieldTypeList and CalcFieldList and answers the look-ups on them. The
// lists keep the text form "table=field=type" (and "table.field=expression") that the rest of the
// runtime knows them by; the look-ups take an entry apart in place instead of keeping a copy.
#include "data/TableDefinitions.h"

#include "data/DatabaseGlobals.h"
#include "data/TableOptions.h"
#include "data/TablesIniReader.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"

// Flattens the sections of the INI file into two lists of text entries and answers look-ups by
// scanning them from the front. LoadTablesIni has to run first: it fills both lists and sets the
// path that IsDictionary, used by GetJoinTables, reads from. A calculated field stands in both
// lists, as type CALC in one and with its expression in the other. BuildTableFieldList writes
// quoted column names, and ExpandCalcFields recognises calculated columns by that same quoted
// form.
QStringList FieldTypeList;
QStringList CalcFieldList;

namespace {

// One leading character from this set is cut off a key before it is stored, so "_name" is listed
// as "name".
const QString FieldPrefixes = QStringLiteral("_->^~+*%");
// Keys that start with one of these get the type INTEGER, whatever the file gives as their value.
const QString ForeignKeyPrefixes = QStringLiteral(">^+~");

// The parts are views into the parsed entry and own no text, so they are valid only while that
// string lives unchanged.
struct TFieldEntry {
  QStringView Table;
  QStringView Field;
  QStringView Type;
};

// "table=field=type"; the type itself may hold further "=" signs.
TFieldEntry ParseEntry(const QString& entry) {
  TFieldEntry parts;
  const qsizetype first = entry.indexOf(QLatin1Char('='));
  if (first < 0) {
    parts.Table = entry;
    return parts;
  }
  parts.Table = QStringView(entry).left(first);
  const qsizetype second = entry.indexOf(QLatin1Char('='), first + 1);
  if (second < 0) {
    parts.Field = QStringView(entry).mid(first + 1);
    return parts;
  }
  // For "orders=id=INTEGER" the signs stand at 6 and 9, so the field is the 2 characters from 7
  // and the type starts at 10.
  parts.Field = QStringView(entry).mid(first + 1, second - first - 1);
  parts.Type = QStringView(entry).mid(second + 1);
  return parts;
}

bool SameName(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// On success found points into FieldTypeList and must not be used after the list changes. On
// failure it holds whichever entry was parsed last, so callers have to check the result first.
bool FindEntry(const QString& table, const QString& field, TFieldEntry& found) {
  for (const QString& entry : FieldTypeList) {
    found = ParseEntry(entry);
    if (SameName(found.Table, table) && SameName(found.Field, field)) return true;
  }
  return false;
}

// A calculated field's expression is kept on one line in the file: "\r\n" marks a line break,
// which SQL takes as a blank, and "^equally^" stands for an equals sign.
QString CalcExpressionToSQL(const QString& raw) {
  // QString::replace changes the string in place, hence the copy of raw.
  return QString(raw)
      .replace(QStringLiteral("\\r\\n"), QStringLiteral(" "))
      .replace(QStringLiteral("^equally^"), QStringLiteral("="));
}

QString Quoted(QStringView name) { return IdentifierQuote + name.toString() + IdentifierQuote; }

}  // namespace

void LoadTablesIni(const QString& fileName) {
  // Both lists are emptied first, so loading again replaces the old definitions instead of adding
  // to them.
  FieldTypeList.clear();
  CalcFieldList.clear();
  SetTablesIniFile(fileName);
  const auto ini = OpenTablesIni(fileName);
  for (const QString& table : ini->ReadSections()) {
    for (QString key : ini->ReadSection(table)) {
      // The option keys are keys like any other to the INI reader, so they are recognised
      // without regard to case as well.
      if (key.isEmpty() || key.compare(u"isdictionary", Qt::CaseInsensitive) == 0 || key.startsWith(QLatin1Char('@')))
        continue;
      QString value = ini->ReadString(table, key, QString());
      // In section orders, "%total" with the value "price*qty" adds "orders.total=price*qty" here,
      // and the CALC value then makes the entry "orders=total=CALC" below.
      if (key.startsWith(QLatin1Char('%'))) {
        key.remove(0, 1);
        CalcFieldList.append(table + QLatin1Char('.') + key + QLatin1Char('=') + value);
        value = QStringLiteral("CALC");
      }
      // This test needs the prefix, so it must come before the line that removes it:
      // ">id_customers" becomes "id_customers" with the type INTEGER.
      if (!key.isEmpty() && ForeignKeyPrefixes.contains(key.at(0))) value = QStringLiteral("INTEGER");
      if (!key.isEmpty() && FieldPrefixes.contains(key.at(0))) key.remove(0, 1);
      FieldTypeList.append(table + QLatin1Char('=') + key + QLatin1Char('=') + value);
    }
  }
}

void FreeTableDefinitions() {
  FieldTypeList.clear();
  CalcFieldList.clear();
}

bool FieldExists(const QString& table, const QString& field) {
  TFieldEntry entry;
  return FindEntry(table, field, entry);
}

QString GetFieldType(const QString& table, const QString& field) {
  TFieldEntry entry;
  if (!FindEntry(table, field, entry)) return QString();
  // The look-up ignores case but this comparison does not. It tests the name as stored, so asking
  // for "RECORD_COUNT" still gives COUNTER when the file has "record_count".
  if (entry.Field == u"record_count") return QStringLiteral("COUNTER");
  return entry.Type.toString();
}

int GetCounterStartValue(const QString& table) {
  // What follows this head is the start value: "orders=record_count=100" leaves "100". Both sides
  // are lowered, so case does not matter.
  const QString head = table.toLower() + QStringLiteral("=record_count=");
  for (const QString& entry : FieldTypeList) {
    const QString lower = entry.toLower();
    if (lower.startsWith(head)) return StrToIntDef(lower.mid(head.size()), 0);
  }
  return 0;
}

QString BuildTableFieldList(const QString& table) {
  QStringList columns;
  const QString prefix = Quoted(table) + QLatin1Char('.');
  for (const QString& text : FieldTypeList) {
    const TFieldEntry entry = ParseEntry(text);
    if (!SameName(entry.Table, table)) continue;
    columns.append(prefix + Quoted(entry.Field));
    // The second column directly follows its field, so a field photo of type IMAGE adds photo and
    // then photo_filename. The type is compared with case.
    if (entry.Type == u"IMAGE" || entry.Type == u"FILE")
      columns.append(prefix + Quoted(entry.Field.toString() + QStringLiteral("_filename")));
  }
  return columns.join(QLatin1Char(','));
}

bool IsCalcField(const QString& tableField) {
  // The closing equals sign keeps "orders.tot" from matching the entry of "orders.total".
  const QString head = tableField + QLatin1Char('=');
  for (const QString& entry : CalcFieldList)
    if (entry.startsWith(head)) return true;
  return false;
}

QString GetCalcFieldExpr(const QString& table, const QString& field) {
  const QString head = table + QLatin1Char('.') + field + QLatin1Char('=');
  // The parentheses keep the expression together when it is put inside a larger one.
  for (const QString& entry : CalcFieldList)
    if (entry.startsWith(head))
      return QLatin1Char('(') + CalcExpressionToSQL(entry.mid(head.size())) + QLatin1Char(')');
  return QString();
}

QString ExpandCalcFields(const QString& columnList, bool withTableAlias) {
  if (columnList.isEmpty()) return columnList;
  // The list is cut at every comma and the items are not trimmed, so a calculated column is found
  // only when written without blanks around it.
  QStringList items = columnList.split(QLatin1Char(','));
  for (QString& item : items) {
    const QString lowerItem = item.toLower();
    for (const QString& entry : CalcFieldList) {
      const qsizetype equals = entry.indexOf(QLatin1Char('='));
      const QString name = entry.left(equals);
      QString table, field;
      SplitTableField(name, table, field);
      const QString plain = (Quoted(table) + QLatin1Char('.') + Quoted(field)).toLower();
      // An item may already carry the quoted "table.field" alias; it is then replaced whole, and
      // withTableAlias alone decides the new alias.
      const QString aliased = plain + QStringLiteral(" as ") + Quoted(name).toLower();
      if (lowerItem != plain && lowerItem != aliased) continue;
      QString expression = CalcExpressionToSQL(entry.mid(equals + 1));
      // A blank literal stands in for an empty expression, so the column keeps its place in the
      // result.
      if (expression.isEmpty() || expression == u" ") expression = QStringLiteral("' '");
      // With the entry "orders.total=price*qty" the item becomes price*qty AS 'orders.total', or
      // AS 'total' without the table alias.
      item = expression + QStringLiteral(" AS '") + (withTableAlias ? name : field) + QLatin1Char('\'');
      break;
    }
  }
  QString result = items.join(QLatin1Char(','));
  if (result.endsWith(QLatin1Char(','))) result.chop(1);
  return result;
}

QStringList GetJoinTables(const QString& baseTable, const QString& fieldList) {
  TStringList tables;
  // dupIgnore takes effect only on a sorted list, so sorting must be on before the first Add; with
  // case ignored, "Orders" and "orders" count as one table.
  tables.SetSorted(true);
  tables.SetDuplicates(dupIgnore);
  tables.SetCaseSensitive(false);
  for (const QString& item : fieldList.split(QLatin1Char(','))) {
    QString table, field;
    SplitTableField(item, table, field);
    // An item without a table part (an expression) names nothing to join.
    if (!table.isEmpty() && table.compare(baseTable, Qt::CaseInsensitive) != 0) tables.Add(table);
  }
  // Sorting is switched off before the exchanges, which break the alphabetical order on purpose.
  tables.SetSorted(false);
  const int last = tables.Count() - 1;
  for (int i = 0; i <= last; ++i)
    if (IsDictionary(tables[i])) tables.Exchange(i, last);
  return tables.ToQStringList();
}

void SplitTableField(const QString& tableField, QString& table, QString& field) {
  // Only the first point divides: "a.b.c" gives the table "a" and the field "b.c".
  const qsizetype point = tableField.indexOf(QLatin1Char('.'));
  if (point < 0) {
    table.clear();
    field = tableField;
    return;
  }
  // table is written before tableField is read again, so the two must not be the same variable.
  table = tableField.left(point);
  field = tableField.mid(point + 1);
}
