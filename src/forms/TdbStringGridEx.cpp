// The record grid: type information, record ids, both result loaders (plain and typed), footers,
// widths, the grid-layout interface and the forms.xml attributes.
#include "forms/TdbStringGridEx.h"

#include "data/DatabaseGlobals.h"
#include "data/Lang.h"
#include "data/SqlDialect.h"
#include "data/SqlErrorDialog.h"
#include "data/SqlExecution.h"
#include "data/TableDefinitions.h"
#include "data/TableOptions.h"
#include "forms/ControlGrammar.h"
#include "forms/PropertyConverters.h"
#include "forms/TextToValue.h"
#include "platform/db/Connection.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

#include <QRegularExpression>
#include <memory>

namespace {

// Fills a record grid from the database and keeps widths, sort, footers and selection across
// reloads. Both loaders, dbSQLExecute and dbLoadQuery, take the same path: Remember the state,
// dbClear, run the query, build the columns with the hidden id column last, fill the rows, then
// FinishLoad and ReportChange. Record ids are read back from that last column, so dbItemID and
// sqlValue depend on its place. The plain loader chooses columns by the result's field types, the
// typed one by the declared types, and turns foreign keys into list positions.
// LoadStringGridAttributes sets the fields and options that these loads use.
TGridChangeHook GridChangeHook;

// AddIdColumn gives the hidden column this name and ShownColumnCount recognises it by the name, so
// both must use this constant.
const QString IdFieldName = QStringLiteral("KEY");

// The table a plain statement reads: the word after " from ". Line feeds and carriage returns
// count as blanks (a statement written on several lines names its table after a line break).
QString TableFromSQL(const QString& sql) {
  QString copy = sql;
  copy.replace(QLatin1Char('\r'), QLatin1Char(' '));
  copy.replace(QLatin1Char('\n'), QLatin1Char(' '));
  copy.remove(QLatin1Char('\t'));
  // Blanks are squeezed because the table name ends at the first blank after " from ". Seven
  // blanks, for instance, become four, then two, then one.
  copy.replace(QStringLiteral("    "), QStringLiteral(" "));
  copy.replace(QStringLiteral("   "), QStringLiteral(" "));
  copy.replace(QStringLiteral("  "), QStringLiteral(" "));
  const QString from = QStringLiteral(" from ");
  // The search runs on a lowercased copy and the name is cut from the original, so FROM is found
  // and the table keeps its own case.
  const int at = copy.toLower().indexOf(from);
  if (at < 0) return QString();
  // The added blank ends a table name that is the last word. In "select * from Orders" the match
  // is at 8, the name starts at 14, and the added blank at 20 gives a length of 6.
  copy += QLatin1Char(' ');
  const int start = at + int(from.size());
  QString table = copy.mid(start, copy.indexOf(QLatin1Char(' '), start) - start);
  table.remove(QLatin1Char(' '));
  return table;
}

bool IsRowNumberMarker(const QString& fieldName) {
  // Only the start of the name is compared, so a marker may carry a suffix. Outside MySQL the
  // double quotes are part of the name, which makes the prefix 10 characters instead of 8.
  return IsMySQL ? fieldName.left(8) == QLatin1String("$autoinc") : fieldName.left(10) == QLatin1String("\"$autoinc\"");
}

// Large integers count as well as floats. An ordinary integer field does not, so in plain mode it
// lands in a text column.
bool IsWideNumber(const TField& field) { return field.DataType() == ftFloat || field.DataType() == ftLargeint; }

// A number written by either dialect or in the user's notation; false when it is none.
bool ReadNumberText(const QString& text, double& value) {
  const TFormatSettings& settings = FormatSettings;
  // The user's notation is tried first. With a comma as the decimal separator, a text such as 1.5
  // that fails here is tried again as 1,5.
  if (TryStrToFloat(text, value, settings)) return true;
  QString swapped = text;
  if (settings.DecimalSeparator == QLatin1Char(',')) swapped.replace(QLatin1Char('.'), QLatin1Char(','));
  else if (settings.DecimalSeparator == QLatin1Char('.')) swapped.replace(QLatin1Char(','), QLatin1Char('.'));
  return TryStrToFloat(swapped, value, settings);
}

TCellValue NumberCell(const TDbValue& v) {
  // NULL, an empty text and a text that is no number all give an empty cell rather than a zero, so
  // a missing value is not mistaken for a real 0. Integers become doubles, which hold whole
  // numbers exactly up to 2^53.
  switch (v.Kind()) {
    case TDbValueKind::Integer: return TCellValue::Float(double(v.RawInteger()));
    case TDbValueKind::Float: return TCellValue::Float(v.RawFloat());
    case TDbValueKind::Text: {
      double number = 0;
      if (v.RawText().isEmpty() || !ReadNumberText(v.RawText(), number)) return TCellValue();
      return TCellValue::Float(number);
    }
    default: return TCellValue();
  }
}

TCellValue IntegerCell(const TField& field) {
  const TDbValue& v = field.Value();
  // A stored integer is taken as it is; other kinds go through their text. A text like 12.5 is no
  // whole number and leaves the cell empty instead of being rounded.
  if (v.Kind() == TDbValueKind::Integer) return TCellValue::Integer(v.RawInteger());
  qint64 number = 0;
  if (v.IsNull() || !TryStrToInt64(field.AsString(), number)) return TCellValue();
  return TCellValue::Integer(number);
}

TCellValue DateCell(const TField& field) {
  const TDbValue& v = field.Value();
  // The dialects differ on missing dates. On MySQL a NULL, an unreadable value and the zero stamp
  // give an empty cell; otherwise the cell is a date cell in every case, with NULL passed to the
  // converter as an empty text.
  if (IsMySQL) {
    if (v.IsNull()) return TCellValue();
    double stamp = 0;
    try {
      stamp = field.AsDateTime();
    } catch (const Exception&) {
      return TCellValue();
    }
    return stamp == 0 ? TCellValue() : TCellValue::DateTime(stamp);
  }
  return TCellValue::DateTime(SQLStrToDateTime(v.IsNull() ? QString() : field.AsString()));
}

TCellValue TextCell(const TField& field) {
  // NULL and the empty text end alike here, which is why typed loads do not need ClearEmptyTexts.
  if (field.IsNull()) return TCellValue();
  QString text = field.AsString();
  return text.isEmpty() ? TCellValue() : TCellValue::Text(text);
}

}  // namespace

// There is one hook for all grids, so setting it replaces the previous one. An empty hook switches
// reporting off, because ReportChange tests it before the call.
void SetGridChangeHook(TGridChangeHook hook) { GridChangeHook = std::move(hook); }

QStringList SplitGridItems(QString text) {
  // Commas and line breaks part items alike. Empty items in the middle stay so that item i still
  // belongs to column i, and one empty item at the end is dropped: "a,,b," gives a, an empty item
  // and b. An empty text gives an empty list.
  text.replace(QLatin1Char(','), QLatin1Char('\n'));
  static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
  QStringList items = text.split(lineBreak);
  if (!items.isEmpty() && items.last().isEmpty()) items.removeLast();
  return items;
}

// ---- type information -------------------------------------------------------------------------

namespace {
// StaticClassInfo publishes these names and LoadStringGridAttributes reads them, so a name missing
// here is missing in both.
const char* const GridProcedures[] = {
    "dbOnAfterSort", "dbOnCellClick",    "dbOnCellDoubleClick", "dbOnChange",
    "dbOnClick",     "dbOnColumnResize", "dbOnDoubleClick",     "dbOnEnter",
    "dbOnExit",      "dbOnFooterClick",  "dbOnHeaderClick",     "dbOnHeaderDoubleClick",
    "dbOnKeyDown",   "dbOnKeyPress",     "dbOnKeyUp",           "dbOnLoadProgress",
    "dbOnMouseDown", "dbOnMouseEnter",   "dbOnMouseLeave",      "dbOnMouseMove",
    "dbOnMouseUp",   "dbOnResize",       "dbOnSortColumn"};
}  // namespace

KELVAT_REGISTER_CLASS(TdbStringGridEx)
KELVAT_REGISTER_GRAMMAR(TdbStringGridEx, "TdbStringGrid", LoadStringGridAttributes)
const TClassInfo& TdbStringGridEx::StaticClassInfo() {
  using G = TdbStringGridEx;
  // Built once, on the first call. Properties listed with Field bypass any setter, while
  // AllowCreate, SecondClickEdit, dbItemID and dbGeneralTable go through theirs because more than
  // the stored value may have to change. Those with nullptr are worked out from other state and
  // have no setter.
  static const TClassInfo info =
      TClassBuilder<G>(QStringLiteral("TdbStringGridEx"), &TNextGrid::StaticClassInfo())
          .Creatable()
          .ReadOnlyObject<TPopupMenu>(QStringLiteral("dbPopupMenu"), &G::dbPopupMenu)
          .String(QStringLiteral("dbGeneralTable"), &G::dbGeneralTable, &G::SetdbGeneralTable)
          .Integer(QStringLiteral("dbItemID"), &G::dbItemID, &G::SetdbItemID)
          .Field(QStringLiteral("dbParentTable"), &G::FParentTable)
          .Field(QStringLiteral("dbParentTableId"), &G::FParentTableId)
          .Field(QStringLiteral("dbListFields"), &G::FListFields)
          .Field(QStringLiteral("dbListFieldsNames"), &G::FListFieldsNames)
          .Field(QStringLiteral("dbListFooters"), &G::FListFooters)
          .Field(QStringLiteral("dbAutoExecute"), &G::FAutoExecute)
          .Field(QStringLiteral("dbListControls"), &G::FListControls)
          .Field(QStringLiteral("dbSortField"), &G::FSortField)
          .Field(QStringLiteral("dbSortAsc"), &G::FSortAsc)
          .Field(QStringLiteral("dbCustomOrderBy"), &G::FCustomOrderBy)
          .Field(QStringLiteral("dbIfUsed"), &G::FIfUsed)
          .Field(QStringLiteral("dbSQL"), &G::FSQL)
          .Field(QStringLiteral("dbGetSqlStatement"), &G::FGetSqlStatement)
          .String(QStringLiteral("dbGetFKTable"), &G::dbGetFKTable, nullptr)
          .String(QStringLiteral("dbGetFKName"), &G::dbGetFKName, nullptr)
          .Field(QStringLiteral("dbFilter"), &G::FFilter)
          .Field(QStringLiteral("dbIncremSearch"), &G::FIncremSearch)
          .String(QStringLiteral("sqlValue"), &G::sqlValue, nullptr)
          .Field(QStringLiteral("dbLimit"), &G::FLimit)
          .Field(QStringLiteral("KeepUserSort"), &G::FKeepUserSort)
          .Boolean(QStringLiteral("AllowCreate"), &G::AllowCreate, &G::SetAllowCreate)
          .Field(QStringLiteral("AllowCreateEmpty"), &G::FAllowCreateEmpty)
          .Field(QStringLiteral("AllowEdit"), &G::FAllowEdit)
          .Boolean(QStringLiteral("AllowDelete"), &G::AllowDelete, &G::SetAllowDelete)
          .Boolean(QStringLiteral("SecondClickEdit"), &G::SecondClickEdit, &G::SetSecondClickEdit)
          .Group([](auto& b) { PublishScriptProcedures(b, GridProcedures); })
          .Method(QStringLiteral("StringGridDblClick"), &G::StringGridDblClick)
          .Method(QStringLiteral("StringGridKeyPress"), &G::StringGridKeyPress)
          .Method(QStringLiteral("StringGridKeyDown"), &G::StringGridKeyDown)
          .Method(QStringLiteral("StringGridMouseDown"), &G::StringGridMouseDown)
          .Method(QStringLiteral("NextGridInputAccept"), &G::NextGridInputAccept)
          .Method(QStringLiteral("NextGridEditAccept"), &G::NextGridEditAccept)
          .Build();
  return info;
}

TdbStringGridEx::TdbStringGridEx(TComponent* AOwner) : TNextGrid(AOwner) {
  // Return in the cell editor belongs to the grid's own key handling.
  SetReturnEndsEditing(false);
  BuildPopupMenu();
  // The grid listens to its own accept events. Assigning another handler to either event replaces
  // the call to NextGridInputAccept or NextGridEditAccept.
  OnInputAccept = [this](TObject* sender, bool& accept) { NextGridInputAccept(sender, accept); };
  OnEditAccept = [this](TObject* sender, int col, int row, const QString& value, bool& accept) {
    NextGridEditAccept(sender, col, row, value, accept);
  };
}

// ---- record ids -------------------------------------------------------------------------------

int TdbStringGridEx::dbIndexToID(int row) const {
  // The id is the text of the last column, so a column added behind the id column would break
  // every lookup. The result is -1 when there are no columns, when the row is out of range, and
  // when the cell holds no whole number.
  if (ColumnCount() == 0 || row < 0 || row >= RowCount()) return -1;
  bool ok = false;
  const int id = Cells(ColumnCount() - 1, row).trimmed().toInt(&ok);
  return ok ? id : -1;
}

int TdbStringGridEx::dbItemID() const { return SelectedRow() < 0 ? -1 : dbIndexToID(SelectedRow()); }

void TdbStringGridEx::SetdbItemID(int value) {
  // The first row with the id is selected. When no row matches, the selection stays where it was.
  for (int r = 0; r < RowCount(); ++r) {
    if (dbIndexToID(r) == value) {
      SetSelectedRow(r);
      return;
    }
  }
}

QString TdbStringGridEx::sqlValue() const {
  // With no selected row, or a row without a readable id, the SQL gets the word NULL instead of a
  // number.
  const int id = dbItemID();
  return id == -1 ? QStringLiteral("NULL") : QString::number(id);
}

QString TdbStringGridEx::dbGetFKTable() const {
  // Only the first dot parts the name: "customers.name" gives the table customers here and the
  // field name in dbGetFKName. Without a dot both are empty, so a plain table name is not taken
  // for a foreign key.
  const int dot = FGeneralTable.indexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : FGeneralTable.left(dot);
}

QString TdbStringGridEx::dbGetFKName() const {
  const int dot = FGeneralTable.indexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : FGeneralTable.mid(dot + 1);
}

// The option follows a change of the value; an unchanged value leaves the option as it is.
void TdbStringGridEx::SetAllowCreate(bool value) {
  if (value == FAllowCreate) return;
  FAllowCreate = value;
  SetOptions(value ? Options() | goInput : Options() & ~goInput);
}

void TdbStringGridEx::SetSecondClickEdit(bool value) {
  // As with AllowCreate, an equal value returns before the option is touched, so goSecondClickEdit
  // then stays as the last SetOptions left it.
  if (value == FSecondClickEdit) return;
  FSecondClickEdit = value;
  SetOptions(value ? Options() | goSecondClickEdit : Options() & ~goSecondClickEdit);
}

// ---- clearing and captions --------------------------------------------------------------------

void TdbStringGridEx::dbClear() {
  // The id column goes with the others, so dbIndexToID gives -1 for any row until a load has built
  // the columns again.
  ClearRows();
  Columns()->Clear();
}

void TdbStringGridEx::dbFillColumnsName() {
  // The rows go even when there are no names to set. Surplus names are ignored, and columns beyond
  // the last name keep their captions.
  ClearRows();
  if (FListFieldsNames.isEmpty()) return;
  const QStringList names = SplitGridItems(FListFieldsNames);
  for (int i = 0; i < names.size() && i < ColumnCount(); ++i) Columns()->Item(i)->Header()->SetCaption(names[i]);
}

QStringList TdbStringGridEx::Captions(const TDataSet& result) const {
  // Names given for the grid win over the result's own. The list may be longer than the shown
  // columns, since the result also names its id and link fields; SetCaptions stops at the count it
  // is given.
  return FListFieldsNames.isEmpty() ? result.FieldNames() : SplitGridItems(FListFieldsNames);
}

void TdbStringGridEx::SetCaptions(const QStringList& captions, int count) {
  for (int i = 0; i < count && i < captions.size(); ++i) {
    QString caption = captions[i];
    // The caption holds a backslash, r, backslash, n as typed characters. Real line breaks could
    // not get this far in a names list, since SplitGridItems parts items at them.
    caption.replace(QStringLiteral("\\r\\n"), QStringLiteral("\n"));
    Columns()->Item(i)->Header()->SetCaption(caption);
  }
}

void TdbStringGridEx::AddIdColumn(int width) {
  // Call this after the data columns are added, because dbIndexToID reads the last column. A
  // negative width keeps the column's default; the typed loader passes 0.
  TNxCustomColumn* id = Columns()->Add(ckText);
  id->FieldName = IdFieldName;
  if (width >= 0) id->SetWidth(width);
  id->SetVisible(false);
}

// ---- what a load keeps ------------------------------------------------------------------------

int TdbStringGridEx::ShownColumnCount() const {
  // The last column is left out only if it is both hidden and named as the id column. A grid with
  // plain text columns from AddTextColumns therefore counts in full.
  const int count = ColumnCount();
  if (count == 0) return 0;
  const TNxCustomColumn* last = Columns()->Item(count - 1);
  return !last->Visible() && last->FieldName == IdFieldName ? count - 1 : count;
}

TdbStringGridEx::TRemembered TdbStringGridEx::Remember(bool withSort) const {
  TRemembered memory;
  // This has to run before dbClear, which discards the columns that the widths and the sort are
  // read from. HadColumns lets FinishLoad tell a first typed load from a later one.
  memory.SelectedRow = SelectedRow();
  memory.HadColumns = ColumnCount() > 0;
  for (int i = 0; i < ShownColumnCount(); ++i) memory.Widths << Columns()->Item(i)->Width();
  if (withSort) RememberSort(memory);
  return memory;
}

void TdbStringGridEx::RememberSort(TRemembered& memory) const {
  // Returning here leaves the memory without a sort to restore. The column is remembered by its
  // index because the column object itself does not survive dbClear.
  if (!FKeepUserSort || !SortedColumn()) return;
  memory.SortColumn = SortedColumn()->Index();
  memory.SortKind = SortedColumn()->SortKind();
}

// ---- the shared end of a load -----------------------------------------------------------------

void TdbStringGridEx::ApplyFooters() {
  const QStringList items = SplitGridItems(FListFooters);
  for (int i = 0; i < items.size(); ++i) {
    const QString& item = items[i];
    // An item reads kind, colon, text before, caret, text after. "Sum:Total ^ pcs" has its colon
    // at 3 and its caret at 10, which gives the formula Sum, "Total " before and " pcs" after the
    // value. An item lacking either sign is skipped but still uses up its column.
    const int colon = item.indexOf(QLatin1Char(':'));
    const int caret = item.indexOf(QLatin1Char('^'));
    if (colon < 0 || caret < 0) continue;
    if (i >= ColumnCount()) break;
    const QString kind = item.left(colon);
    TColumnFooter* footer = Columns()->Item(i)->Footer();
    // Starting from no formula means that an unknown kind gets its texts but no calculation.
    footer->SetFormulaKind(fkNone);
    static const QList<std::pair<QString, TFormulaKind>> formulas = {
        {QStringLiteral("Sum"), fkSum},         {QStringLiteral("Count"), fkCount},
        {QStringLiteral("Average"), fkAverage}, {QStringLiteral("Maximum"), fkMaximum},
        {QStringLiteral("Minimum"), fkMinimum}, {QStringLiteral("Distinct"), fkDistinct}};
    if (kind == QLatin1String("None")) footer->SetFormatMask(QString());
    for (const auto& [name, formula] : formulas)
      if (kind == name) footer->SetFormulaKind(formula);
    footer->SetTextBefore(item.mid(colon + 1, caret - colon - 1));
    footer->SetTextAfter(item.mid(caret + 1));
    // One footer with a formula is enough to show the footer row. This method only switches the
    // option on, so a later list without formulas does not hide it.
    if (footer->FormulaKind() != fkNone) SetOptions(Options() | goFooter);
  }
}

void TdbStringGridEx::FinishLoad(const TRemembered& memory, bool typed) {
  ApplyFooters();
  // ApplyFooters may just have set this option, so it has to run first.
  if (Options() & goFooter) {
    try {
      CalculateFooter();
    } catch (...) {
      // A footer that cannot be computed shows nothing; the rows are what matters.
    }
  }
  // Widths go to the shown columns only: the hidden id column keeps its own.
  const int shown = ShownColumnCount();
  // Only a typed load into a grid without columns fits the widths to the content. Otherwise widths
  // return by position: with three remembered and five shown columns, the last two get 80 in typed
  // mode, replacing the narrow width they were created with, and keep their own in plain mode.
  if (typed && !memory.HadColumns) {
    // Fitted to the captions too: the widths carry over to later loads and into settings.ini,
    // and a first load of an empty table would otherwise fix every column at its padding.
    BestFitColumns(bfBoth);
    for (int i = 0; i < shown; ++i) Columns()->Item(i)->SetWidth(Columns()->Item(i)->Width() + 15);
  } else {
    for (int i = 0; i < shown; ++i) {
      if (i < memory.Widths.size()) Columns()->Item(i)->SetWidth(memory.Widths[i]);
      else if (typed) Columns()->Item(i)->SetWidth(80);
    }
  }
  // The new result may have fewer columns than the old one, so the remembered index is checked
  // before it is used.
  if (memory.SortColumn >= 0 && memory.SortColumn < ColumnCount()) {
    TNxCustomColumn* column = Columns()->Item(memory.SortColumn);
    column->SetSortKind(memory.SortKind);
    column->SetSorted(true);
  }
  // The selection is remembered as a row position, not as a record. Row 9 remembered and five rows
  // loaded selects row 4; no rows, or nothing selected before, selects nothing. It comes after the
  // sort, so the position refers to the sorted rows.
  if (memory.SelectedRow > RowCount() - 1) {
    if (RowCount() > 0) {
      ScrollToRow(RowCount() - 1);
      SetSelectedRow(RowCount() - 1);
    }
  } else if (memory.SelectedRow >= 0) {
    ScrollToRow(memory.SelectedRow);
    SetSelectedRow(memory.SelectedRow);
  }
}

// A field that holds the empty text shows an empty cell, as a NULL one does.
void TdbStringGridEx::ClearEmptyTexts() {
  // Records whether BeginUpdate was called, so that EndUpdate is called only to match it.
  bool updating = false;
  for (int c = 0; c < ColumnCount(); ++c) {
    const std::vector<TCellValue>& cells = Data().ColumnCells(c);
    for (int r = 0; r < int(cells.size()); ++r) {
      if (cells[size_t(r)].Kind() != TCellKind::Text || !cells[size_t(r)].RawText().isEmpty()) continue;
      // One reset for all of them, and none when there are none.
      if (!updating) BeginUpdate();
      updating = true;
      SetCellEmpty(c, r);
    }
  }
  if (updating) EndUpdate();
}

void TdbStringGridEx::ReportChange() {
  // Both loaders reach this only at the end of a successful load; a failed query returns earlier
  // and is not reported.
  if (GridChangeHook) GridChangeHook(this);
}

// ---- plain mode -------------------------------------------------------------------------------

QString TdbStringGridEx::dbSQLExecute() {
  // The table follows the statement on every run, so a script that changes dbSQL to another
  // table's rows deletes and edits in that table, not in the first one's.
  if (FGeneralTable.isEmpty() || FTableFromSQL) {
    FGeneralTable = TableFromSQL(FSQL);
    // From now on each run derives the table again, whereas a table name that was set beforehand
    // is left alone.
    FTableFromSQL = true;
  }
  const TRemembered memory = Remember(true);
  dbClear();
  std::unique_ptr<TDataSet> result;
  try {
    result = ActiveConnection().Query(FSQL);
  } catch (const Exception& error) {
    // The grid was cleared before the query ran, so a failure leaves it without columns and the
    // remembered state is dropped.
    ShowSQLErrorDialog(nullptr, error.Message(), ComponentLocation(Owner(), this), FSQL);
    return FSQL;
  }
  const QStringList captions = Captions(*result);
  const int fields = result->FieldCount();
  // Holds, for each column, the index of the result field that fills it. For a result with the
  // fields id and name it becomes 0, 1, 0: both shown columns, then the hidden id column.
  QList<int> fieldOfColumn;
  BeginUpdate();
  try {
    for (int i = 0; i < fields; ++i) {
      const TField& field = result->Fields(i);
      TNxCustomColumn* column;
      if (IsRowNumberMarker(field.FieldName())) {
        column = Columns()->Add(ckIncrement);
      } else if (IsWideNumber(field)) {
        column = Columns()->Add(ckNumber);
        column->Footer()->SetFormatMaskKind(mkFloat);
        column->Footer()->SetAlignment(taRightJustify);
      } else {
        column = Columns()->Add(ckText);
      }
      if (IsRightToLeft()) column->SetAlignment(taRightJustify);
      fieldOfColumn << i;
    }
    AddIdColumn(-1);
    const TField* id = result->FindField(QStringLiteral("id"));
    // A statement without an id field gets -1, which stands for no source field.
    fieldOfColumn << (id ? id->Index() : -1);
    SetCaptions(captions, fields);
  } catch (...) {
    // Pairs the BeginUpdate above before the error travels on; otherwise the grid would stay in
    // its updating state.
    EndUpdate();
    throw;
  }
  EndUpdate();
  LoadFromDataSet(*result, fieldOfColumn);
  ClearEmptyTexts();
  // Columns the statement names only to carry a value along go; the id column is not one of them.
  for (int i = fields - 1; i >= 0; --i)
    if (Columns()->Item(i)->Header()->Caption().contains(QLatin1String("delete_col"))) Columns()->Delete(i);
  // Runs after the delete_col columns are gone, so footers, widths and sort are matched with the
  // positions of the columns that remain.
  FinishLoad(memory, false);
  // The result is released before the hook runs, so a handler that starts another query does not
  // find this one still held.
  result.reset();
  ReportChange();
  return FSQL;
}

// ---- typed mode -------------------------------------------------------------------------------

void TdbStringGridEx::dbLoadQuery(const TGridQuery& query) {
  const TRemembered memory = Remember(true);
  dbClear();
  std::unique_ptr<TDataSet> result;
  TForm* owner = DialogOwnerOf(this);
  const QString location = ComponentLocation(Owner(), this);
  try {
    if (!IsMySQL && Screen) Screen->SetCursor(crSQLWait);
    result = ActiveConnection().Query(query.SQL);
    if (!IsMySQL && Screen) Screen->SetCursor(crDefault);
  } catch (const Exception& error) {
    // A throwing query skips the reset above, so the cursor is put back here as well.
    if (!IsMySQL && Screen) Screen->SetCursor(crDefault);
    ShowSQLErrorDialog(owner, error.Message(), location, query.SQL);
    return;
  }
  // Stored once the query has run, so a statement that the database refuses leaves the previous
  // one in place.
  FGetSqlStatement = query.SQL;
  // The result holds the shown fields, the base table's id, then the link columns; a result of
  // another shape would put ids and values in the wrong columns, so it loads nothing.
  const int shown = int(query.FieldItems.size());
  // Three shown fields and two link fields need 3 + 1 + 2 = 6 fields, and the id is then field 3.
  // LoadTypedRows relies on this layout.
  if (result->FieldCount() != shown + 1 + query.LinkCount) {
    ShowSQLErrorDialog(owner,
                       QStringLiteral("The query gives %1 fields where the grid expects %2 shown fields, "
                                      "the id and %3 link fields")
                           .arg(result->FieldCount())
                           .arg(shown)
                           .arg(query.LinkCount),
                       location, query.SQL);
    return;
  }
  const QStringList captions = Captions(*result);
  // Gets one entry per shown column, -1 where there is no link field, because LoadTypedRows looks
  // it up by column index.
  QList<int> linkFields;
  try {
    BeginUpdate();
    for (int i = 0; i < shown; ++i) {
      QString table, field;
      SplitTableField(query.FieldItems[i], table, field);
      // A type list shorter than the field list gives an empty type here, and such a field ends as
      // a text column unless it is a marker or a foreign key.
      const QString type = query.FieldTypes.value(i);
      const TField& resultField = result->Fields(i);
      TNxCustomColumn* column = nullptr;
      int link = -1;
      const bool marker = IsRowNumberMarker(resultField.FieldName());
      // A field of another table is a foreign key if the base table has the matching id field:
      // customers.name in a query on orders needs orders.id_customers. A calculated field whose
      // expression contains a select is left to the CALC branch. This test comes before the type
      // tests, so a linked field becomes a list whatever its type.
      const bool foreignKey = !marker && table.compare(query.BaseTable, Qt::CaseInsensitive) != 0 &&
                              FieldExists(query.BaseTable, QStringLiteral("id_") + table) &&
                              !(type == QLatin1String("CALC") &&
                                GetCalcFieldExpr(table, field).toLower().contains(QLatin1String("select ")));
      if (marker) {
        column = Columns()->Add(ckIncrement);
        column->FieldType = QStringLiteral("AUTOINC");
      } else if (foreignKey) {
        auto* list = static_cast<TNxListColumn*>(Columns()->Add(ckList));
        TStringList items;
        FillLookupList(table, field, items, type, false);
        // Each item carries its record id, so that LoadTypedRows can turn a link value into a
        // position in the list.
        for (int k = 0; k < items.Count(); ++k) list->AddItem(items[k], LookupItemId(items.Objects(k)));
        list->ForeignKey = QStringLiteral("id_") + table;
        list->ForeignKeyFull = query.BaseTable + QStringLiteral(".id_") + table;
        list->FieldType = QStringLiteral("FK");
        const TField* linkField = result->FindField(list->ForeignKeyFull);
        link = linkField ? linkField->Index() : -1;
        column = list;
      } else if (type == QLatin1String("BOOLEAN")) {
        auto* list = static_cast<TNxListColumn*>(Columns()->Add(ckList));
        // The order matters: LoadTypedRows stores position 0 for NULL, 1 for true and 2 for false.
        list->AddItem(QString());
        list->AddItem(Lang.Yes);
        list->AddItem(Lang.No);
        column = list;
      } else if (type == QLatin1String("CURRENCY")) {
        auto* number = static_cast<TNxNumberColumn*>(Columns()->Add(ckNumber));
        number->SetEditOptions(eoAllowFloat | eoAllowSigns);
        number->SetTextBefore(ReadFieldOption(table, field, 1));
        number->SetTextAfter(ReadFieldOption(table, field, 2));
        // The same display format goes to the cells and the footer, so a total looks like the
        // values above it.
        const QString format = GetFieldDisplayFormat(table, field);
        number->SetFormatMask(format);
        number->Footer()->SetFormatMask(format);
        number->Footer()->SetFormatMaskKind(mkFloat);
        number->Footer()->SetAlignment(number->Alignment());
        column = number;
      } else if (type == QLatin1String("DATETIME") || type == QLatin1String("DATE")) {
        column = Columns()->Add(ckDate);
        static_cast<TNxDateColumn*>(column)->SetHideWhenEmpty(true);
      } else if (type == QLatin1String("TIME")) {
        column = Columns()->Add(ckTime);
        static_cast<TNxDateColumn*>(column)->SetHideWhenEmpty(true);
      } else if (type == QLatin1String("INTEGER") || type == QLatin1String("REAL")) {
        auto* number = static_cast<TNxNumberColumn*>(Columns()->Add(ckNumber));
        number->SetEditOptions(type == QLatin1String("REAL") ? eoAllowFloat | eoAllowSigns : eoAllowSigns);
        number->Footer()->SetAlignment(number->Alignment());
        column = number;
      } else if (type == QLatin1String("CALC")) {
        // The declared type says only that the field is calculated, so the kind of column follows
        // the type the result reports.
        if (IsWideNumber(resultField)) {
          auto* number = static_cast<TNxNumberColumn*>(Columns()->Add(ckNumber));
          number->SetEditOptions(eoAllowFloat | eoAllowSigns);
          number->Footer()->SetFormatMaskKind(mkFloat);
          number->Footer()->SetAlignment(taRightJustify);
          column = number;
        } else {
          column = Columns()->Add(ckText);
        }
        column->SetOptions(column->Options() & ~coCanInput);
        column->SetInputCaption(Lang.Calculated_field);
      } else if (type == QLatin1String("COUNTER")) {
        column = Columns()->Add(ckText);
        column->SetOptions(column->Options() & ~coCanInput);
        column->SetInputCaption(Lang.Counter_field);
      } else {
        column = Columns()->Add(ckText);
        column->FieldType = QStringLiteral("TEXT");
      }
      // Foreign key, marker and text columns have set their own type above; the others take the
      // declared one. LoadTypedRows chooses the sort and the cell conversion by it.
      if (!marker && !foreignKey && column->FieldType.isEmpty()) column->FieldType = type;
      if (!marker) {
        column->TableName = table;
        column->FieldName = field;
        if (FAllowEdit && type != QLatin1String("CALC") && type != QLatin1String("COUNTER"))
          column->SetOptions(column->Options() | coEditing);
      }
      // A starting width only: FinishLoad gives every shown column a fitted, a remembered or the
      // standard width.
      column->SetWidth(5);
      if (IsRightToLeft()) column->SetAlignment(taRightJustify);
      linkFields << link;
    }
    AddIdColumn(0);
    SetCaptions(captions, shown);
    FIfUsed = true;
    LoadTypedRows(*result, query, linkFields);
    EndUpdate();
  } catch (const Exception& error) {
    // A partly filled grid is emptied rather than left showing some of the records, and no change
    // is reported.
    EndUpdate();
    dbClear();
    ShowSQLErrorDialog(owner, error.Message(), location, query.SQL);
    return;
  }
  FinishLoad(memory, true);
  ReportChange();
  result.reset();
}

void TdbStringGridEx::LoadTypedRows(const TDataSet& result, const TGridQuery& query, const QList<int>& linkFields) {
  const int shown = int(query.FieldItems.size());
  const int rows = result.RecordCount();
  // All rows are made at once and then filled column by column, so the result is walked once for
  // each filled column and once more for the ids. It must therefore allow going back to the first
  // record.
  AddRow(rows);
  // Reading the rows moves the result's cursor, which a const reference does not allow. The caller
  // gets the result back standing at its end.
  TDataSet& data = const_cast<TDataSet&>(result);
  for (int c = 0; c < shown; ++c) {
    TNxCustomColumn* column = Columns()->Item(c);
    const QString& type = column->FieldType;
    // Without a numeric sort, 10 would come before 9 as text. A calculated field counts as numeric
    // only if it was given a number column.
    if (type == QLatin1String("INTEGER") || type == QLatin1String("COUNTER") || type == QLatin1String("REAL") ||
        type == QLatin1String("CURRENCY") || (type == QLatin1String("CALC") && column->Kind() == ckNumber))
      column->SetSortType(stNumeric);
    else if (column->Kind() == ckDate || column->Kind() == ckTime) column->SetSortType(stDate);
    // A row number column takes no value from the result, so its cells are not written here.
    if (column->Kind() == ckIncrement) continue;
    const TField& field = data.Fields(c);
    // Counters sit in a text column but hold integers. Taking INTEGER out of isNumber keeps its
    // values from passing through a double.
    const bool isInteger = type == QLatin1String("INTEGER") || type == QLatin1String("COUNTER");
    const bool isNumber = column->Kind() == ckNumber && !isInteger;
    const bool isDate = column->Kind() == ckDate || column->Kind() == ckTime;
    const bool isForeignKey = type == QLatin1String("FK");
    const bool isBoolean = type == QLatin1String("BOOLEAN");
    // The cast is made for every column but used only for foreign keys, which dbLoadQuery creates
    // as list columns.
    auto* list = static_cast<TNxListColumn*>(column);
    int r = 0;
    for (data.First(); !data.Eof(); data.Next(), ++r) {
      if (isForeignKey) {
        // The loop header still moves to the next record and row on continue, so r and the cursor
        // stay in step.
        if (field.IsNull() || linkFields[c] < 0) continue;
        bool ok = false;
        const int id = data.Fields(linkFields[c]).AsString().toInt(&ok);
        // With list ids 3 and 7, a link value of 7 gives position 1. An id that is not in the list
        // leaves the cell empty.
        const int index = ok ? list->IndexOfId(id) : -1;
        if (index >= 0) SetCell(c, r, TCellValue::Integer(index));
      } else if (isBoolean) {
        // The texts are compared exactly, case included; a value other than these four leaves the
        // cell unwritten.
        const QString text = field.IsNull() ? QString() : field.AsString();
        if (field.IsNull()) SetCell(c, r, TCellValue::Integer(0));
        else if (text == QLatin1String("1") || text == QLatin1String("True")) SetCell(c, r, TCellValue::Integer(1));
        else if (text == QLatin1String("0") || text == QLatin1String("False")) SetCell(c, r, TCellValue::Integer(2));
      } else if (isInteger) {
        SetCell(c, r, IntegerCell(field));
      } else if (isNumber) {
        SetCell(c, r, NumberCell(field.Value()));
      } else if (isDate) {
        SetCell(c, r, DateCell(field));
      } else {
        SetCell(c, r, TextCell(field));
      }
    }
  }
  const int idColumn = ColumnCount() - 1;
  // The field right after the shown ones is the base table's id, as the field count check in
  // dbLoadQuery requires.
  const TField& id = data.Fields(shown);
  int r = 0;
  for (data.First(); !data.Eof(); data.Next(), ++r) SetCell(idColumn, r, TextCell(id));
}

// ---- the grid-layout interface ----------------------------------------------------------------

int TdbStringGridEx::ColCount() const { return ShownColumnCount(); }

// The index is not checked, so the caller must stay below ColCount.
int TdbStringGridEx::ColWidth(int index) const { return Columns()->Item(index)->Width(); }

void TdbStringGridEx::SetColWidth(int index, int width) {
  // A width for a position past the shown columns is ignored, which covers a longer layout and
  // keeps the id column's width untouched.
  if (index < ShownColumnCount()) Columns()->Item(index)->SetWidth(width);
}

void TdbStringGridEx::AddTextColumns(int count) {
  // Columns added here make Remember note HadColumns and their widths, so the next typed load
  // restores those widths instead of fitting new ones.
  for (int i = 0; i < count; ++i) Columns()->Add(ckText);
}

TGridLayoutForms RecordGridLayouts() {
  TGridLayoutForms forms;
  if (!Screen) return forms;
  for (TForm* form : Screen->FormList()) {
    // A form gets an entry only if it holds at least one record grid. The entries point to the
    // live grids, so the list must not be used after a form is destroyed.
    TGridLayoutForm entry{form->Name(), {}};
    for (TComponent* component : form->ComponentList())
      if (auto* grid = dynamic_cast<TdbStringGridEx*>(component)) entry.Grids << grid;
    if (!entry.Grids.isEmpty()) forms << entry;
  }
  return forms;
}

// ---- forms.xml --------------------------------------------------------------------------------

namespace {

// The loader's converters know more style names than the grid draws; a name the grid lacks takes
// the grid's nearest one.
template <class E>
E GridEnum(const TEnumTypeInfo& converterType, int ordinal, std::initializer_list<std::pair<const char*, E>> nearest,
           E fallback) {
  // The two types are matched by name because their ordinals need not agree. A name the grid type
  // has wins, then the nearest list, then the fallback; for lines, lsFramed becomes lsNormal if
  // the grid has no such style. An ordinal out of range gives an empty name.
  const QString name = converterType.Names.value(ordinal);
  const int own = EnumTypeOf<E>().Names.indexOf(name);
  if (own >= 0) return E(own);
  for (const auto& [from, to] : nearest)
    if (name == QLatin1String(from)) return to;
  return fallback;
}

}  // namespace

void LoadStringGridAttributes(TdbStringGridEx& grid, TWinControl* parent, const pugi::xml_node& element) {
  const TAttributeReader r(element);
  auto text = [&](const char* name) { return r.Text(name); };
  auto integer = [&](const char* name, int def) { return r.Integer(name, def); };
  auto boolean = [&](const char* name, bool def) { return r.Boolean(name, def); };
  auto colour = [&](const char* name, TColor def) { return TColor(TextToColorDef(text(name), def)); };

  grid.SetParent(parent);
  r.Name(grid);
  r.Geometry(grid);
  r.Anchors(grid);
  grid.SetDefaultRowHeight(integer("DefaultRowHeight", 18));
  grid.SetdbGeneralTable(text("dbGeneralTable"));
  grid.FListFields = text("dbListFields");
  grid.FListFieldsNames = text("dbListFieldsNames");
  grid.FListFooters = text("dbListFooters");
  grid.FFilter = text("dbFilter");
  grid.FAutoExecute = boolean("dbAutoExecute", false);
  grid.FCustomOrderBy = text("dbCustomOrderBy");
  grid.FSortField = text("dbSortField");
  grid.FSortAsc = r.ExactTrue("dbSortAsc");
  grid.FIncremSearch = text("dbIncremSearch");
  QString appearance = text("AppearanceOptions");
  // Only an empty text takes this default; a pair of brackets with no names in it is not empty and
  // goes to StrToSet as written.
  if (appearance.isEmpty()) appearance = QStringLiteral("[aoAlphaBlendedSelection]");
  grid.SetAppearanceOptions(StrToSet(*AppearanceOptionsType().Element, appearance));
  grid.SetAutoScroll(boolean("AutoScroll", false));
  grid.SetCaption(text("Caption"));
  grid.SetEnableVisualStyles(boolean("EnableVisualStyles", true));
  grid.SetFixedCols(integer("FixedCols", 0));
  grid.SetFooterSize(integer("FooterSize", 18));
  grid.SetGridLinesColor(colour("GridLinesColor", clBtnFace));
  grid.SetGridLinesStyle(GridEnum<TGridLinesStyle>(GridLinesStyleType(), StrToGridLinesStyle(text("GridLinesStyle")),
                                                   {{"lsActiveHorzOnly", lsHorizontalOnly}, {"lsFramed", lsNormal}},
                                                   lsActiveRows));
  grid.SetGridStyle(GridEnum<TGridStyle>(GridStyleType(), StrToGridStyle(text("GridStyle")), {}, gsReport));
  grid.SetHeaderSize(integer("HeaderSize", 18));
  grid.SetHeaderStyle(GridEnum<THeaderStyle>(HeaderStyleType(), StrToHeaderStyle(text("HeaderStyle")), {}, hsAuto));
  grid.SetHideScrollBar(boolean("HideScrollBar", true));
  grid.SetHighlightedTextColor(colour("HighlightedTextColor", clWindowText));
  grid.SetHomeEndBehaviour(GridEnum<THomeEndBehaviour>(
      HomeEndBehaviourType(), StrToHomeEndBehaviour(text("HomeEndBehaviour")), {}, hebTopBottom));
  grid.SetInactiveSelectionColor(colour("InactiveSelectionColor", clBtnFace));
  grid.SetInputSize(integer("InputSize", 16));
  grid.FKeepUserSort = boolean("KeepUserSort", false);
  grid.SetMouseWheelEnabled(boolean("MouseWheelEnabled", true));
  QString options = text("Options");
  if (options.isEmpty())
    options = QStringLiteral("[goGrid,goHeader,goSelectFullRow,goDisableColumnMoving,goSecondClickEdit]");
  // This replaces the whole option set, so the AllowCreate and SecondClickEdit settings, which
  // change single options, have to come after it.
  grid.SetOptions(StrToSet(*GridOptionsType().Element, options));
  grid.SetReadOnly(boolean("ReadOnly", false));
  grid.SetSelectionColor(colour("SelectionColor", clHighlight));
  grid.SetSelectionMoveDirection(GridEnum<TSelectionMoveDirection>(
      SelectionMoveDirectionType(), StrToSelectionMoveDirection(text("SelectionMoveDirection")),
      {{"mdUp", mdDown}, {"mdLeft", mdRight}}, mdDown));
  grid.SetSortedStyle(GridEnum<TSortedStyle>(SortedStyleType(), StrToSortedStyle(text("SortedStyle")),
                                             {{"soDarker", soHighlight}, {"soWhite", soDefault}}, soDefault));
  grid.SetTabLeaveControl(boolean("TabLeaveControl", true));
  grid.SetWantReturns(boolean("WantReturns", false));
  grid.SetWantTabs(boolean("WantTabs", false));
  // The input line follows AllowCreate whatever Options said: rows typed into an input line that
  // the grid does not save would be lost.
  const bool allowCreate = boolean("AllowCreate", false);
  grid.SetAllowCreate(allowCreate);
  // SetAllowCreate returns early when the value has not changed, so without this line a goInput
  // from the Options text would remain with AllowCreate false.
  grid.SetOptions(allowCreate ? grid.Options() | goInput : grid.Options() & ~goInput);
  grid.FAllowCreateEmpty = boolean("AllowCreateEmpty", false);
  grid.FAllowEdit = boolean("AllowEdit", false);
  grid.SetAllowDelete(boolean("AllowDelete", false));
  grid.SetSecondClickEdit(boolean("SecondClickEdit", true));
  r.ScriptProcedures(grid, GridProcedures);
}
