// The lookup combo box: its type information, the id list beside the items, the two refills and
// the forms.xml attributes of its element.
#include "forms/TdbComboBox.h"

#include "data/DatabaseGlobals.h"
#include "data/SqlDialect.h"
#include "data/SqlErrorDialog.h"
#include "data/SqlExecution.h"
#include "data/TableDefinitions.h"
#include "data/TableOptions.h"
#include "forms/ControlGrammar.h"
#include "forms/PropertyConverters.h"
#include "platform/db/Connection.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/vcl/Forms.h"

// One field that a lookup list shows, with how a CURRENCY value is written.
struct TLookupDisplayField {
  QString Name;
  bool Currency = false;
  // Filled only when Currency is true; for other fields they stay empty and AddRows doesn't read
  // them.
  QString Format, Prefix, Suffix;
};
using TDisplayField = TLookupDisplayField;

namespace {

// One brace of either kind is enough. DisplayFieldNames and AddRows both ask this function, so the
// columns selected and the way the text is built follow the same decision.
bool IsTemplate(const QString& field) { return field.contains(QLatin1Char('{')) || field.contains(QLatin1Char('}')); }

// The fields of dbField: the one field, or the names in braces of a template, taken from the
// front while a "{" comes before the next "}".
QStringList DisplayFieldNames(const QString& field) {
  if (!IsTemplate(field)) return {field};
  QStringList names;
  QString rest = field;
  // For "{name} ({city})" the first pass finds braces at 0 and 5, takes "name" and leaves "
  // ({city})"; the second takes "city"; the third finds no "{" and stops. A "{" without a "}" also
  // stops it, because close is then -1 and below open.
  for (;;) {
    const qsizetype open = rest.indexOf(QLatin1Char('{'));
    const qsizetype close = rest.indexOf(QLatin1Char('}'));
    if (open < 0 || close < open) break;
    names.append(rest.mid(open + 1, close - open - 1));
    // The group must be cut out, as both searches start again at the front of rest and would
    // otherwise find the same group forever.
    rest.remove(open, close - open + 1);
  }
  return names;
}

// A linked list shows its values as they come (formatCurrency false).
QList<TDisplayField> DisplayFields(const QString& table, const QString& field, bool formatCurrency = true) {
  QList<TDisplayField> fields;
  for (const QString& name : DisplayFieldNames(field)) {
    TDisplayField f;
    f.Name = name;
    // The flag is tested first, so a linked list doesn't even look up the field type.
    if (formatCurrency && GetFieldType(table, name) == QLatin1String("CURRENCY")) {
      f.Currency = true;
      f.Format = GetFieldDisplayFormat(table, name);
      f.Prefix = ReadFieldOption(table, name, 1);
      f.Suffix = ReadFieldOption(table, name, 2);
    }
    fields.append(f);
  }
  return fields;
}

QString Quoted(const QString& name) { return IdentifierQuote + name + IdentifierQuote; }

// The id has to stay the first column: AddRows reads it by position, while the shown fields are
// read by name. Both kinds of refill build on this part, so a change here reaches dbUpdate and
// RefillForParent alike.
QString LookupColumns(const QString& table, const QList<TDisplayField>& fields) {
  QStringList columns;
  for (const TDisplayField& f : fields) columns.append(Quoted(table) + QLatin1Char('.') + Quoted(f.Name));
  return QStringLiteral("SELECT id, ") + ExpandCalcFields(columns.join(QLatin1Char(',')), false) +
         QStringLiteral(" FROM ") + Quoted(table);
}

// The sort follows the order of the names in the template: "{city} {name}" sorts by city, then by
// name. The filter becomes the whole WHERE condition, word for word.
QString LookupSelect(const QString& table, const QList<TDisplayField>& fields, const QString& filter, bool sort) {
  QStringList order;
  for (const TDisplayField& f : fields) {
    // A calculated field is sorted by its alias.
    order.append(IsCalcField(table + QLatin1Char('.') + f.Name) ? Quoted(f.Name)
                                                                : Quoted(table) + QLatin1Char('.') + Quoted(f.Name));
  }
  QString sql = LookupColumns(table, fields);
  if (!filter.isEmpty()) sql += QStringLiteral(" WHERE ") + filter;
  if (sort) sql += QStringLiteral(" ORDER BY ") + order.join(QLatin1Char(','));
  return sql;
}

// A linked list's rows: those of the parent's record, the list's own filter added to that
// condition; sorted by the shown fields that are stored (a calculated one is left out).
QString LinkedLookupSelect(const QString& table, const QList<TDisplayField>& fields, const QString& parentColumn,
                           int parentID, const QString& filter, bool sort) {
  QString sql = LookupColumns(table, fields) + QStringLiteral(" WHERE ") + parentColumn + QLatin1Char('=') +
                QString::number(parentID);
  if (!filter.isEmpty()) sql += QStringLiteral(" AND ") + filter;
  QStringList order;
  for (const TDisplayField& f : fields)
    if (!IsCalcField(table + QLatin1Char('.') + f.Name))
      order.append(Quoted(table) + QLatin1Char('.') + Quoted(f.Name));
  // When each shown field is calculated the order list is empty, and the clause is left out, since
  // ORDER BY with nothing after it is not valid SQL.
  if (sort && !order.isEmpty()) sql += QStringLiteral(" ORDER BY ") + order.join(QLatin1Char(','));
  return sql;
}

// The template with each brace group that names a display field (letter case ignored) replaced
// by its value, in one pass: every place a field is named is filled, and a value that itself
// holds braces is never read as part of the template.
QString FillTemplate(const QString& pattern, const QList<TDisplayField>& fields, const QStringList& values) {
  // Needs values index-parallel to fields, as AddRows builds them. With "{name} ({city})" and the
  // values Ada and Rome, the first pass adds "Ada" and moves pos to 6, the second adds " (" and
  // "Rome" and moves pos to 14, and the return adds the final ")".
  QString result;
  qsizetype pos = 0;
  while (pos < pattern.size()) {
    const qsizetype open = pattern.indexOf(QLatin1Char('{'), pos);
    // The closing brace is searched from the opening one, so a "}" standing before a group is
    // copied as plain text. A "{" that is never closed ends the loop, and the rest of the pattern
    // is copied unchanged.
    const qsizetype close = open < 0 ? -1 : pattern.indexOf(QLatin1Char('}'), open);
    if (close < 0) break;
    const QString name = pattern.mid(open + 1, close - open - 1);
    qsizetype field = 0;
    while (field < fields.size() && fields[field].Name.compare(name, Qt::CaseInsensitive) != 0) ++field;
    result += pattern.mid(pos, open - pos);
    // A group that names no display field keeps its braces and shows up in the item as written.
    result += field < fields.size() ? values[field] : pattern.mid(open, close - open + 1);
    pos = close + 1;
  }
  return result + pattern.mid(pos);
}

// Rethrowing is the way to get from the stored pointer back to the exception's type. An exception
// of neither type is not caught here and goes on to the caller. The pointer must not be null.
QString ErrorMessageOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const Exception& e) {
    return e.Message();
  } catch (const std::exception& e) {
    return QString::fromLocal8Bit(e.what());
  }
}

// Keeps the items in one update bracket, closed also when filling raises.
struct TItemsUpdate {
  // Holds the list without owning it, so the list has to outlive the bracket.
  explicit TItemsUpdate(TStringList* items) : Items(items) { Items->BeginUpdate(); }
  ~TItemsUpdate() { Items->EndUpdate(); }
  TStringList* Items;
};

const char* const ComboBoxProcedures[] = {
    "dbOnChange", "dbOnClick",   "dbOnCloseUp",  "dbOnDoubleClick", "dbOnDropDown",   "dbOnEnter",
    "dbOnExit",   "dbOnKeyDown", "dbOnKeyPress", "dbOnKeyUp",       "dbOnMouseEnter", "dbOnMouseLeave",
};

}  // namespace

KELVAT_REGISTER_CLASS(TdbComboBox)
KELVAT_REGISTER_GRAMMAR(TdbComboBox, "TdbComboBox", LoadComboBoxAttributes)

const TClassInfo& TdbComboBox::StaticClassInfo() {
  // The settings published as fields are stored without further action: a script that changes
  // dbForeignKey, dbField, dbSort or dbFilter sees the new rows only after the next refill.
  static const TClassInfo info =
      TClassBuilder<TdbComboBox>(QStringLiteral("TdbComboBox"), &TCheckComboBox::StaticClassInfo())
          .Creatable()
          .String(QStringLiteral("dbGetTableName"), &TdbComboBox::dbGetTableName, nullptr)
          .Field(QStringLiteral("dbForeignKey"), &TdbComboBox::FForeignKey)
          .String(QStringLiteral("dbForeignKeyShort"), &TdbComboBox::dbForeignKeyShort, nullptr)
          .Field(QStringLiteral("dbField"), &TdbComboBox::FField)
          .Field(QStringLiteral("dbDefaultID"), &TdbComboBox::FDefaultID)
          .Integer(QStringLiteral("dbItemID"), &TdbComboBox::dbItemID, &TdbComboBox::SetdbItemID)
          .Field(QStringLiteral("dbSort"), &TdbComboBox::FSort)
          .Field(QStringLiteral("dbParentCombo"), &TdbComboBox::FParentCombo)
          .Field(QStringLiteral("dbIncremSearch"), &TdbComboBox::FIncrementalSearch)
          .Field(QStringLiteral("dbFilter"), &TdbComboBox::FFilter)
          .String(QStringLiteral("sqlValue"), &TdbComboBox::sqlValue, nullptr)
          .Boolean(QStringLiteral("FirstEmptyItem"), &TdbComboBox::FirstEmptyItem, &TdbComboBox::SetFirstEmptyItem)
          .Group([](auto& b) { PublishScriptProcedures(b, ComboBoxProcedures); })
          .Build();
  return info;
}

TdbComboBox::TdbComboBox(TComponent* AOwner) : TCheckComboBox(AOwner) { SetStyle(csDropDownList); }

QString TdbComboBox::dbGetTableName() const {
  // An empty key is returned from here too, so the later steps can count on a point being present.
  if (FForeignKey.isEmpty() || !FForeignKey.contains(QLatin1Char('.'))) return FForeignKey;
  // "customers.id" loses its last three characters and gives "customers"; ".ID" is accepted as
  // well.
  if (FForeignKey.endsWith(QLatin1String(".id"), Qt::CaseInsensitive)) return FForeignKey.chopped(3);
  // The same rule as every other reader of a foreign-key name, so both name the same table.
  QString table;
  ForeignKeyToTable(FForeignKey, table);
  return table;
}

QString TdbComboBox::dbForeignKeyShort() const {
  QString field;
  ExtractFieldPart(FForeignKey, field);
  return field;
}

// The empty item that the refills add carries the id -1, so choosing it reads the same as no
// selection, and sqlValue turns both into NULL. The upper bound covers an item that has no id
// beside it.
int TdbComboBox::dbItemID() const {
  const int index = ItemIndex();
  return index >= 0 && index < FItemIDs.size() ? FItemIDs[index] : -1;
}

void TdbComboBox::SetdbItemID(int value) {
  // Clearing first makes -1 mean no selection at all; looking -1 up would find the empty item,
  // which carries that id. An id that is not in the list also ends with nothing selected.
  SetItemIndex(-1);
  if (value != -1) SetItemIndex(IndexOfID(value));
}

QString TdbComboBox::sqlValue() const {
  const int id = dbItemID();
  return id == -1 ? QStringLiteral("NULL") : QString::number(id);
}

// The map is rebuilt only on the first lookup after a deletion, so several deletions in a row cost
// one rebuild. With the ids -1, 5, 5 it holds 5 at index 1, as the first of equal ids wins.
int TdbComboBox::IndexOfID(int ID) const {
  if (FIndexOfIDStale) {
    FIndexOfID.clear();
    for (int i = 0; i < FItemIDs.size(); ++i)
      if (!FIndexOfID.contains(FItemIDs[i])) FIndexOfID.insert(FItemIDs[i], i);
    FIndexOfIDStale = false;
  }
  return FIndexOfID.value(ID, -1);
}

void TdbComboBox::dbAddRecord(int ID, const QString& Text) {
  // Must run before the append, while the size is still the new item's index. An id already known
  // keeps its first index, and a stale map is left alone because the next lookup builds it from
  // the whole list.
  if (!FIndexOfIDStale && !FIndexOfID.contains(ID)) FIndexOfID.insert(ID, int(FItemIDs.size()));
  FItemIDs.append(ID);
  Items()->Add(Text);
}

void TdbComboBox::dbEditRecord(int ID, const QString& Text) {
  const int index = IndexOfID(ID);
  if (index < 0) return;
  // The id and the position don't change, so the id list and the map need no update.
  Items()->SetStrings(index, Text);
  if (index == ItemIndex()) SetItemIndex(index);  // the shown text follows
}

void TdbComboBox::dbDeleteRecord(int ID) {
  const int index = IndexOfID(ID);
  if (index < 0) return;
  // Id and item go at the same index to keep the two lists parallel. Of the ids 4, 7, 9, deleting
  // 7 moves 9 from index 2 to 1, which is why the map is marked stale instead of just losing one
  // entry.
  FItemIDs.removeAt(index);
  FIndexOfIDStale = true;
  DeleteItem(index);
}

// Unlike dbItemID, which answers -1 for a missing selection, this raises, so a caller passing
// ItemIndex() has to rule out -1 first.
int TdbComboBox::dbIndexToID(int Index) const {
  if (Index < 0 || Index >= FItemIDs.size())
    throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return FItemIDs[Index];
}

void TdbComboBox::Clear() {
  TCheckComboBox::Clear();
  FItemIDs.clear();
  FIndexOfID.clear();
  // An empty map is correct for an empty list, so dbAddRecord can extend it row by row during the
  // refill that follows.
  FIndexOfIDStale = false;
}

void TdbComboBox::DoOnChange() {
  if (OnChange) OnChange(this);
}

bool TdbComboBox::Refill(const QString& sql, TForm* owner, const QString& location,
                         const std::function<void(TDataSet& rows)>& fill) {
  // The exception is kept and shown only after the try block. By then the update bracket is closed
  // and the data set is freed, so the dialog doesn't open over a list whose updates are still held
  // back.
  std::exception_ptr error;
  try {
    // The query runs before the bracket opens; when it fails, fill is not called and the items are
    // not touched here.
    std::unique_ptr<TDataSet> rows = ActiveConnection().Query(sql);
    TItemsUpdate update(Items());
    fill(*rows);
  } catch (...) {
    error = std::current_exception();
  }
  if (!error) return true;
  ShowSQLErrorDialog(owner, ErrorMessageOf(error), location, sql);
  return false;
}

void TdbComboBox::AddRows(TDataSet& rows, const QList<TDisplayField>& fields) {
  const bool isTemplate = IsTemplate(FField);
  const TFormatSettings settings = TFormatSettings::Create();
  FItemIDs.reserve(FItemIDs.size() + rows.RecordCount());
  QStringList values;
  for (rows.First(); !rows.Eof(); rows.Next()) {
    const int id = rows.Fields(0).AsInteger();
    values.clear();
    for (const TDisplayField& f : fields) {
      QString value = rows.FieldByName(f.Name).AsString();
      // An empty value stays empty, so a record without an amount doesn't show a bare prefix or
      // suffix.
      if (f.Currency && !value.isEmpty()) value = LookupCurrencyText(value, f.Format, f.Prefix, f.Suffix, settings);
      values.append(value);
    }
    dbAddRecord(id, isTemplate ? FillTemplate(FField, fields, values) : values.value(0));
  }
}

void TdbComboBox::dbUpdate() {
  if (FForeignKey.isEmpty() || FField.isEmpty()) return;
  // Has to be read before Clear, which drops the ids it is taken from.
  const int selectedID = dbItemID();
  // The list is emptied before the query, so after a failed statement it stays empty, unlike in
  // dbSQLExecute.
  Clear();
  const QString table = dbGetTableName();
  const QList<TDisplayField> fields = DisplayFields(table, FField);
  const bool filled = Refill(LookupSelect(table, fields, FFilter, FSort), DialogOwnerOf(this),
                             ComponentLocation(Owner(), this), [&](TDataSet& rows) {
                               // This item takes index 0 and moves the rows up by one, which
                               // counts for dbDefaultID: with it, index 2 is the second row,
                               // without it the third.
                               if (FirstEmptyItem()) dbAddRecord(-1, QString());
                               AddRows(rows, fields);
                             });
  if (!filled) return;
  // dbDefaultID is an item index, not a record id. As 0 stands for none, the first item can't be
  // made the default.
  SetItemIndex(FDefaultID != 0 ? FDefaultID : -1);
  // The earlier selection takes precedence over the default. If its record is no longer among the
  // rows, the combo ends with nothing selected, not with the default item.
  if (selectedID != -1) SetdbItemID(selectedID);
}

void TdbComboBox::RefillForParent(const QString& parentColumn, int parentID) {
  // Stands before the check of the settings, so a combo without a key or field is emptied too.
  Clear();
  if (FForeignKey.isEmpty() || FField.isEmpty()) return;
  const QString table = dbGetTableName();
  const QList<TDisplayField> fields = DisplayFields(table, FField, false);
  // Queried directly and not through Refill, which would catch the exception. The list is already
  // empty when a failure reaches the caller.
  std::unique_ptr<TDataSet> rows =
      ActiveConnection().Query(LinkedLookupSelect(table, fields, parentColumn, parentID, FFilter, FSort));
  TItemsUpdate update(Items());
  AddRows(*rows, fields);
}

void TdbComboBox::dbSQLExecute(const QString& SQL) {
  // The list stays as it was when the statement fails.
  Refill(SQL, nullptr, ComponentScriptLocation(Owner(), this, QStringLiteral("dbSQLExecute")), [&](TDataSet& rows) {
    // Clearing inside the callback means it happens only once the query has succeeded. A result
    // without rows then leaves the list fully empty, without the empty item.
    Clear();
    if (rows.IsEmpty() || rows.FieldCount() == 0) return;
    dbAddRecord(-1, QString());
    const TField* idField = rows.FindField(QStringLiteral("id"));
    // With the columns "id, name" the text comes from column 1; with "name, id", or with no id
    // column, from column 0. A result holding only "id" has no column 1 and leaves just the empty
    // item.
    const int textColumn = idField && idField->Index() == 0 ? 1 : 0;
    if (textColumn >= rows.FieldCount()) return;
    // Without an id column each row gets -1, so dbItemID can't tell the rows apart and sqlValue
    // gives NULL for them.
    for (rows.First(); !rows.Eof(); rows.Next())
      dbAddRecord(idField ? idField->AsInteger() : -1, rows.Fields(textColumn).AsString());
  });
}

// Stores the settings but runs no query: the rows come with a later dbUpdate, RefillForParent or
// dbSQLExecute.
void LoadComboBoxAttributes(TdbComboBox& combo, TWinControl* parent, const pugi::xml_node& element) {
  const TAttributeReader r(element);
  combo.SetParent(parent);
  r.Name(combo);
  r.Geometry(combo);
  r.Anchors(combo);
  combo.FForeignKey = r.Text("dbForeignKey");
  combo.FField = r.Text("dbField");
  combo.FDefaultID = r.Integer("dbDefaultID", 0);
  combo.SetDropDownCount(r.Integer("DropDownCount", 8));
  combo.FParentCombo = r.Text("dbParentCombo");
  combo.FFilter = r.Text("dbFilter");  // an SQL condition, taken as it stands
  combo.FSort = r.Boolean("dbSort", false);
  combo.FIncrementalSearch = r.Text("dbIncremSearch");
  SetPropValue(&combo, QStringLiteral("AutoCloseUp"), TVariant(r.Boolean("AutoCloseUp", false)));
  combo.SetAutoComplete(r.Boolean("AutoComplete", true));
  SetPropValue(&combo, QStringLiteral("AutoCompleteDelay"), TVariant(r.Integer("AutoCompleteDelay", 500)));
  SetPropValue(&combo, QStringLiteral("AutoDropDown"), TVariant(r.Boolean("AutoDropDown", false)));
  SetPropValue(&combo, QStringLiteral("CharCase"), TVariant(StrToEditCharCase(r.Text("CharCase"))));
  combo.SetMaxLength(r.Integer("MaxLength", 0));
  // Replaces the csDropDownList style given by the constructor.
  combo.SetStyle(TComboBoxStyle(StrToComboStyle(r.Text("Style"))));
  combo.SetMultiSelect(r.Boolean("MultiSelect", false));
  combo.SetFirstEmptyItem(r.Boolean("FirstEmptyItem", true));
  combo.SetTextHint(r.Text("TextHint"));
  r.ScriptProcedures(combo, ComboBoxProcedures);
}
