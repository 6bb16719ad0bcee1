// TNextGrid's model half: type information, rows and cells, loading, selection, sorting,
// footers, the input line and the cell editor's accept path. Nothing here needs a window.
#include "platform/grid/NextGrid.h"

#include "platform/db/DataSet.h"
#include "platform/grid/GridModel.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Canvas.h"

#include <QCollator>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <optional>

// Keeps the cells and row records in FData and reports a change on two paths: to the Qt model, by
// begin and end calls that must enclose the change, and to the window, by UpdateWidget with the
// aspect that changed. Inside BeginUpdate and EndUpdate the single model signals are left out, and
// one reset stands for them. Code that shifts rows or columns first drops the script's cell and
// row objects, which are found by position. Formula footers are marked stale when cells change and
// computed when asked for. Actions that can be refused run their handler first, then test the
// indexes again before touching data.
KELVAT_REGISTER_CLASS(TNextGrid)
const TClassInfo& TNextGrid::StaticClassInfo() {
  using G = TNextGrid;
  // Built on the first call and shared by later ones. SelectedCount and VisibleRows pass no
  // setter.
  static const TClassInfo info =
      TClassBuilder<G>(QStringLiteral("TNextGrid"), &TWinControl::StaticClassInfo())
          .Creatable()
          .Object<TNxColumns>(QStringLiteral("Columns"), &G::Columns)
          .Integer(QStringLiteral("RowCount"), &G::RowCount, &G::SetRowCount)
          .Integer(QStringLiteral("SelectedRow"), &G::SelectedRow, &G::SetSelectedRow)
          .Integer(QStringLiteral("SelectedColumn"), &G::SelectedColumn, &G::SetSelectedColumn)
          .Integer(QStringLiteral("SelectedCount"), &G::SelectedCount, nullptr)
          .Integer(QStringLiteral("VisibleRows"), &G::VisibleRows, nullptr)
          .Set(QStringLiteral("Options"), GridOptionsType(), &G::Options, &G::SetOptions)
          .Set(QStringLiteral("AppearanceOptions"), AppearanceOptionsType(), &G::AppearanceOptions,
               &G::SetAppearanceOptions)
          .Integer(QStringLiteral("DefaultRowHeight"), &G::DefaultRowHeight, &G::SetDefaultRowHeight)
          .Integer(QStringLiteral("HeaderSize"), &G::HeaderSize, &G::SetHeaderSize)
          .Integer(QStringLiteral("FooterSize"), &G::FooterSize, &G::SetFooterSize)
          .Integer(QStringLiteral("InputSize"), &G::InputSize, &G::SetInputSize)
          .Integer(QStringLiteral("FixedCols"), &G::FixedCols, &G::SetFixedCols)
          .IdentInteger(QStringLiteral("GridLinesColor"), QStringLiteral("TColor"), &G::GridLinesColor,
                        &G::SetGridLinesColor, &ColorToString, &StringToColor)
          .Enumeration(QStringLiteral("GridLinesStyle"), EnumTypeOf<TGridLinesStyle>(), &G::GridLinesStyle,
                       &G::SetGridLinesStyle)
          .Enumeration(QStringLiteral("GridStyle"), EnumTypeOf<TGridStyle>(), &G::GridStyle, &G::SetGridStyle)
          .Enumeration(QStringLiteral("HeaderStyle"), EnumTypeOf<THeaderStyle>(), &G::HeaderStyle, &G::SetHeaderStyle)
          .Enumeration(QStringLiteral("SortedStyle"), EnumTypeOf<TSortedStyle>(), &G::SortedStyle, &G::SetSortedStyle)
          .IdentInteger(QStringLiteral("SelectionColor"), QStringLiteral("TColor"), &G::SelectionColor,
                        &G::SetSelectionColor, &ColorToString, &StringToColor)
          .IdentInteger(QStringLiteral("InactiveSelectionColor"), QStringLiteral("TColor"), &G::InactiveSelectionColor,
                        &G::SetInactiveSelectionColor, &ColorToString, &StringToColor)
          .IdentInteger(QStringLiteral("HighlightedTextColor"), QStringLiteral("TColor"), &G::HighlightedTextColor,
                        &G::SetHighlightedTextColor, &ColorToString, &StringToColor)
          .Enumeration(QStringLiteral("HomeEndBehaviour"), EnumTypeOf<THomeEndBehaviour>(), &G::HomeEndBehaviour,
                       &G::SetHomeEndBehaviour)
          .Enumeration(QStringLiteral("SelectionMoveDirection"), EnumTypeOf<TSelectionMoveDirection>(),
                       &G::SelectionMoveDirection, &G::SetSelectionMoveDirection)
          .Boolean(QStringLiteral("ReadOnly"), &G::ReadOnly, &G::SetReadOnly)
          .Boolean(QStringLiteral("HideScrollBar"), &G::HideScrollBar, &G::SetHideScrollBar)
          .Boolean(QStringLiteral("MouseWheelEnabled"), &G::MouseWheelEnabled, &G::SetMouseWheelEnabled)
          .Boolean(QStringLiteral("TabLeaveControl"), &G::TabLeaveControl, &G::SetTabLeaveControl)
          .Boolean(QStringLiteral("WantTabs"), &G::WantTabs, &G::SetWantTabs)
          .Boolean(QStringLiteral("WantReturns"), &G::WantReturns, &G::SetWantReturns)
          .Boolean(QStringLiteral("ReturnEndsEditing"), &G::ReturnEndsEditing, &G::SetReturnEndsEditing)
          .Boolean(QStringLiteral("AutoScroll"), &G::AutoScroll, &G::SetAutoScroll)
          .Boolean(QStringLiteral("EnableVisualStyles"), &G::EnableVisualStyles, &G::SetEnableVisualStyles)
          .String(QStringLiteral("Caption"), &G::Caption, &G::SetCaption)
          .Event(QStringLiteral("OnCellClick"), &G::OnCellClick)
          .Event(QStringLiteral("OnCellDblClick"), &G::OnCellDblClick)
          .Event(QStringLiteral("OnChange"), &G::OnChange)
          .Event(QStringLiteral("OnHeaderClick"), &G::OnHeaderClick)
          .Event(QStringLiteral("OnHeaderDblClick"), &G::OnHeaderDblClick)
          .Event(QStringLiteral("OnFooterClick"), &G::OnFooterClick)
          .Event(QStringLiteral("OnColumnResize"), &G::OnColumnResize)
          .Event(QStringLiteral("OnSortColumn"), &G::OnSortColumn)
          .Event(QStringLiteral("OnAfterSort"), &G::OnAfterSort)
          .Event(QStringLiteral("OnLoadProgress"), &G::OnLoadProgress)
          .Event(QStringLiteral("OnInputAccept"), &G::OnInputAccept)
          .Event(QStringLiteral("OnEditAccept"), &G::OnEditAccept)
          .Event(QStringLiteral("OnAfterEdit"), &G::OnAfterEdit)
          .Event(QStringLiteral("OnRowMove"), &G::OnRowMove)
          .Event(QStringLiteral("OnAfterRowMove"), &G::OnAfterRowMove)
          .Build();
  return info;
}

TNextGrid::TNextGrid(TComponent* AOwner)
    : TWinControl(AOwner),
      FColumns(new TNxColumns(this)),
      FModel(new TGridModel(this)),
      FVertScrollBar(new TNxScrollBar(this, true)),
      FHorzScrollBar(new TNxScrollBar(this, false)) {
  SetBounds(Left(), Top(), 320, 120);
  SetTabStop(true);
}

// The widget goes first, since its parts hold pointers to the grid and read from it. The columns
// and the part objects follow while the grid's own members still exist.
TNextGrid::~TNextGrid() {
  DestroyWidget();
  FColumns->Clear();
  DropPartObjects();
}

QAbstractItemModel* TNextGrid::Model() const { return FModel.get(); }

// Valid rows run from 0 to RowCount() - 1, so -1, the mark for "no row", throws here, and an empty
// grid rejects each index.
void TNextGrid::CheckRow(int ARow) const {
  if (ARow < 0 || ARow >= RowCount()) throw EListError(QStringLiteral("Row index out of bounds (%1)").arg(ARow));
}

// The column is tested before the row, so when both are wrong the message names the column.
void TNextGrid::CheckCell(int ACol, int ARow) const {
  if (ACol < 0 || ACol >= ColumnCount()) throw EListError(QStringLiteral("Column index out of bounds (%1)").arg(ACol));
  CheckRow(ARow);
}

// ---- columns ----------------------------------------------------------------------------------

void TNextGrid::ColumnInserted(int index) {
  // Cell objects are kept by column and row number; after an insertion the old numbers would point
  // at other cells.
  DropPartObjects();
  if (!Updating()) FModel->BeginReset();
  FData.InsertColumn(index);
  if (!Updating()) FModel->EndReset();
  UpdateWidget(gaColumns);
}

void TNextGrid::ColumnRemoved(int index, TNxCustomColumn* column) {
  DropPartObjects();
  if (!Updating()) FModel->BeginReset();
  // The sort mark is a plain pointer to the column, so it must go before anyone compares or
  // follows it again.
  if (FSortedColumn == column) FSortedColumn = nullptr;
  FData.DeleteColumn(index);
  // Keeps the selected column in range: with three columns left, a selected index of 3 becomes 2,
  // and with none left it becomes -1.
  if (FSelectedColumn >= ColumnCount()) FSelectedColumn = ColumnCount() - 1;
  if (!Updating()) FModel->EndReset();
  UpdateWidget(gaColumns);
}

void TNextGrid::ColumnsCleared() {
  DropPartObjects();
  if (!Updating()) FModel->BeginReset();
  // Data, sort mark and selection are emptied only if no column is left at this point; otherwise
  // the call just refreshes the model and the window.
  if (ColumnCount() == 0) {
    FData.ClearColumns();
    FSortedColumn = nullptr;
    FSelectedRow = FSelectedColumn = -1;
  }
  if (!Updating()) FModel->EndReset();
  UpdateWidget(gaColumns);
  UpdateWidget(gaSelection);
}

void TNextGrid::ColumnChanged(TNxCustomColumn* column, TGridAspect aspect) {
  const int index = FColumns->IndexOf(column);
  // A column that is not in the list has no cells or header section to refresh, so its changes are
  // ignored.
  if (index < 0) return;
  // The range ends at RowCount() - 1, which would be -1 in an empty grid, hence the test for rows.
  if (aspect == gaColumns && !Updating() && RowCount() > 0) FModel->CellsChanged(index, 0, RowCount() - 1);
  if (aspect == gaCaptions && !Updating()) FModel->HeaderChanged(index, index);
  if (aspect == gaColumns) UpdateWidget(gaFooter);
  UpdateWidget(aspect);
}

// ---- rows and cells ---------------------------------------------------------------------------

void TNextGrid::BeginUpdate() {
  // Brackets nest by count, and just the outermost one opens the model's reset. It stays open
  // until the matching EndUpdate, so views must not read the model in between.
  if (FUpdateCount++ == 0) FModel->BeginReset();
}

void TNextGrid::EndUpdate() {
  // An EndUpdate without a BeginUpdate is ignored, so the count cannot fall below zero.
  if (FUpdateCount == 0) return;
  if (--FUpdateCount > 0) return;
  FModel->EndReset();
  // Row changes inside the bracket skip their footer work, so it is made up here. The count is
  // already 0, which lets InvalidateFooters reach the window.
  for (int c = 0; c < ColumnCount(); ++c) InvalidateFooters(c);
  // Columns may have come or changed inside the bracket: the window takes all of them now.
  UpdateWidget(gaColumns);
  UpdateWidget(gaRows);
  UpdateWidget(gaFooter);
}

void TNextGrid::SetRowCount(int value) {
  value = std::max(0, value);
  if (value > RowCount()) {
    // New rows go to the end, so existing rows and their part objects keep their places.
    AddRow(value - RowCount());
  } else if (value < RowCount()) {
    // Going from 5 rows to 3 deletes row 4, then row 3. Working from the end shifts no remaining
    // row, and the bracket turns the deletions into one reset.
    BeginUpdate();
    while (RowCount() > value) DeleteRow(RowCount() - 1);
    EndUpdate();
  }
}

int TNextGrid::AddRow(int Count) {
  // The result is the index of the first new row. With a Count of 0 or less nothing is added and
  // the result is the current row count.
  const int first = RowCount();
  if (Count <= 0) return first;
  // The model takes the last index inclusively: adding 3 rows to 5 announces rows 5 to 7.
  if (!Updating()) FModel->BeginInsertRows(first, first + Count - 1);
  FData.AddRows(Count);
  if (!Updating()) {
    FModel->EndInsertRows();
    for (int c = 0; c < ColumnCount(); ++c) InvalidateFooters(c);
    UpdateWidget(gaRows);
  }
  return first;
}

void TNextGrid::InsertRow(int Index) {
  // An index outside the range is moved to the nearest end instead of throwing; RowCount() itself
  // means append.
  Index = std::clamp(Index, 0, RowCount());
  DropPartObjects();
  if (!Updating()) FModel->BeginInsertRows(Index, Index);
  FData.InsertRow(Index);
  // The current row stays with its record: inserting at 2 while row 2 is current makes it row 3.
  if (FSelectedRow >= Index) ++FSelectedRow;
  if (!Updating()) {
    FModel->EndInsertRows();
    for (int c = 0; c < ColumnCount(); ++c) InvalidateFooters(c);
    UpdateWidget(gaRows);
  }
}

void TNextGrid::DeleteRow(int Index) {
  // The check comes before the model's begin call, so a bad index throws with no removal left
  // open.
  CheckRow(Index);
  DropPartObjects();
  if (!Updating()) FModel->BeginRemoveRows(Index, Index);
  FData.DeleteRow(Index);
  // Deleting the current row leaves no current row; it does not pass to a neighbour. Deleting row
  // 3 while row 5 is current makes it row 4.
  if (FSelectedRow == Index) FSelectedRow = -1;
  else if (FSelectedRow > Index) --FSelectedRow;
  if (!Updating()) {
    FModel->EndRemoveRows();
    for (int c = 0; c < ColumnCount(); ++c) InvalidateFooters(c);
    UpdateWidget(gaRows);
    UpdateWidget(gaSelection);
  }
}

// ToPos is the row's index after the move. The rows between shift by one towards the gap: moving 1
// to 4 turns a current row 3 into 2, and moving 4 to 1 turns a current row 2 into 3.
void TNextGrid::MoveRow(int FromPos, int ToPos) {
  CheckRow(FromPos);
  CheckRow(ToPos);
  if (FromPos == ToPos) return;
  DropPartObjects();
  // The end call may follow only a begin that the model accepted, so its answer is kept. The data
  // moves either way.
  const bool signal = !Updating() && FModel->BeginMoveRow(FromPos, ToPos);
  FData.MoveRow(FromPos, ToPos);
  if (FSelectedRow == FromPos) FSelectedRow = ToPos;
  else if (FromPos < FSelectedRow && FSelectedRow <= ToPos) --FSelectedRow;
  else if (ToPos <= FSelectedRow && FSelectedRow < FromPos) ++FSelectedRow;
  if (signal) FModel->EndMoveRow();
  UpdateWidget(gaSelection);
}

void TNextGrid::ClearRows() {
  DropPartObjects();
  if (!Updating()) FModel->BeginReset();
  FData.ClearRows();
  FSelectedRow = -1;
  // The columns stay, but the sort mark goes with the rows. FRowsCustomised is cleared too, as no
  // record with its own height or visibility is left.
  FSortedColumn = nullptr;
  FRowsCustomised = false;
  if (!Updating()) {
    FModel->EndReset();
    for (int c = 0; c < ColumnCount(); ++c) InvalidateFooters(c);
    UpdateWidget(gaRows);
    UpdateWidget(gaSelection);
    UpdateWidget(gaSort);
  }
}

const TCellValue& TNextGrid::Cell(int ACol, int ARow) const {
  // The result refers to the stored value and is not a copy. Do not hold it across calls that add,
  // remove or reorder rows or columns.
  CheckCell(ACol, ARow);
  return FData.At(ACol, ARow);
}

QString TNextGrid::Cells(int ACol, int ARow) const { return FColumns->Item(ACol)->CellText(Cell(ACol, ARow)); }

QString TNextGrid::DisplayText(int ACol, int ARow) const {
  return FColumns->Item(ACol)->DisplayText(Cell(ACol, ARow), ARow);
}

void TNextGrid::SetCells(int ACol, int ARow, const QString& value) {
  // Checked here as well as in SetCell, because the column is asked to parse the text before
  // SetCell runs.
  CheckCell(ACol, ARow);
  SetCell(ACol, ARow, FColumns->Item(ACol)->ParseText(value));
}

void TNextGrid::SetCell(int ACol, int ARow, const TCellValue& value) {
  CheckCell(ACol, ARow);
  // Writing from code raises no OnChange; AcceptInput and ApplyCellEdit raise it themselves after
  // their writes.
  FData.At(ACol, ARow).Assign(value);
  CellsChanged(ACol, ARow, ARow);
}

void TNextGrid::CellsChanged(int ACol, int firstRow, int lastRow) {
  // The footer goes stale even inside an update bracket; just the model's signal waits for the
  // reset.
  InvalidateFooters(ACol);
  if (!Updating()) FModel->CellsChanged(ACol, firstRow, lastRow);
}

// Changes made through the returned reference are not noticed by the grid, so the caller has to
// follow them with CellAttributesChanged.
TCellAttributes& TNextGrid::CellAttributes(int ACol, int ARow) {
  CheckCell(ACol, ARow);
  return FData.Attributes(ACol, ARow);
}

const TCellAttributes* TNextGrid::FindCellAttributes(int ACol, int ARow) const {
  CheckCell(ACol, ARow);
  return FData.FindAttributes(ACol, ARow);
}

void TNextGrid::CellAttributesChanged(int ACol, int ARow) {
  CheckCell(ACol, ARow);
  // Attributes do not alter the cell's value, so the footers stay valid and only the cell is
  // repainted.
  if (!Updating()) FModel->CellsChanged(ACol, ARow, ARow);
}

TRowInfo& TNextGrid::Row(int ARow) {
  CheckRow(ARow);
  // The caller may change the row's height or visibility: the window looks at rows from now on.
  FRowsCustomised = true;
  return FData.Row(ARow);
}

const TRowInfo& TNextGrid::Row(int ARow) const {
  // Leaves FRowsCustomised alone. On a grid that is not const the compiler picks the other
  // overload, which sets the flag even if the caller just reads.
  CheckRow(ARow);
  return FData.Row(ARow);
}

int TNextGrid::RowHeight(int ARow) const {
  const int h = Row(ARow).Height;
  // A negative height stands for the default and follows later changes of it; 0 is a real height.
  return h < 0 ? FDefaultRowHeight : h;
}

void TNextGrid::SetRowHeight(int ARow, int value) {
  // Called for its bounds check, which throws before anything is written. A negative value is then
  // stored as 0, so this method cannot bring back the default height.
  Row(ARow);
  FData.Row(ARow).Height = std::max(0, value);
  FRowsCustomised = true;
  UpdateWidget(gaRows);
}

void TNextGrid::SetRowVisible(int ARow, bool value) {
  Row(ARow);
  FData.Row(ARow).Visible = value;
  FRowsCustomised = true;
  UpdateWidget(gaRows);
}

// ---- the script's cell and row objects ---------------------------------------------------------

TCell* TNextGrid::CellObject(int ACol, int ARow) {
  CheckCell(ACol, ARow);
  // The key holds the column in the upper 32 bits and the row in the lower: column 2, row 5 gives
  // 2 * 2^32 + 5 = 8589934597. A cell keeps the same object until DropPartObjects runs; after that
  // the pointer is dead.
  std::unique_ptr<TCell>& slot = FCellObjects[quint64(quint32(ACol)) << 32 | quint32(ARow)];
  if (!slot) slot = std::make_unique<TCell>(this, ACol, ARow);
  return slot.get();
}

TRow* TNextGrid::RowObject(int ARow) {
  CheckRow(ARow);
  std::unique_ptr<TRow>& slot = FRowObjects[ARow];
  if (!slot) slot = std::make_unique<TRow>(this, ARow);
  return slot.get();
}

void TNextGrid::DropPartObjects() {
  if (FCellObjects.empty() && FRowObjects.empty()) return;
  // The maps are emptied into locals first and the objects die when the function returns. A
  // destructor that comes back to the grid then finds empty maps, not ones half destroyed.
  auto cells = std::move(FCellObjects);
  auto rows = std::move(FRowObjects);
  FCellObjects.clear();
  FRowObjects.clear();
}

// ---- loading from a result set ----------------------------------------------------------------

namespace {

// Turns a database value into the cell kind that suits the column, so that sorting and footers
// meet numbers and dates as such. Null and blob values give an empty cell.
TCellValue FromDbValue(const TNxCustomColumn& column, const TDbValue& v) {
  switch (v.Kind()) {
    case TDbValueKind::Null: return TCellValue();
    case TDbValueKind::Integer:
      // The same integer 1 becomes True in a check box column, a date-time number in a date or
      // time column, and a plain integer elsewhere.
      switch (column.Kind()) {
        case ckCheckBox: return TCellValue::Boolean(v.RawInteger() != 0);
        case ckDate:
        case ckTime: return TCellValue::DateTime(double(v.RawInteger()));
        default: return TCellValue::Integer(v.RawInteger());
      }
    case TDbValueKind::Float:
      if (column.Kind() == ckDate || column.Kind() == ckTime) return TCellValue::DateTime(v.RawFloat());
      return TCellValue::Float(v.RawFloat());
    case TDbValueKind::DateTime:
      if (column.Kind() == ckNumber) return TCellValue::Float(v.RawDateTime());
      return TCellValue::DateTime(v.RawDateTime());
    case TDbValueKind::Text:
      switch (column.Kind()) {
        case ckText: return TCellValue::Text(v.RawText());
        case ckNumber: {
          // Databases write numbers with "."; the user's own format comes second.
          bool ok = false;
          // Whole numbers are tried first so that "42" stays an integer; "4.5" becomes a float.
          // Both calls ignore the user's locale, so "4,5" fails them and goes to the column's own
          // parser.
          const qint64 i = v.RawText().toLongLong(&ok);
          if (ok) return TCellValue::Integer(i);
          const double f = v.RawText().toDouble(&ok);
          if (ok) return TCellValue::Float(f);
          return column.ParseText(v.RawText());
        }
        default: return column.ParseText(v.RawText());
      }
    case TDbValueKind::Blob: return TCellValue();
  }
  return TCellValue();
}

}  // namespace

void TNextGrid::LoadFromDataSet(const TDataSet& data, const QList<int>& fieldOfColumn) {
  // The bracket covers the whole load, so cells can be written straight into the store with no
  // signal for each one.
  BeginUpdate();
  DropPartObjects();
  try {
    FData.ClearRows();
    FSelectedRow = -1;
    FSortedColumn = nullptr;
    FRowsCustomised = false;
    const int rows = data.RecordCount();
    FData.AddRows(rows);
    for (int c = 0; c < ColumnCount(); ++c) {
      // Entry c names the field for column c. A short list, a negative entry or one past the last
      // field leaves that column's cells empty.
      const int field = c < fieldOfColumn.size() ? fieldOfColumn[c] : -1;
      const TNxCustomColumn& column = *FColumns->Item(c);
      if (field < 0 || field >= data.FieldCount() || column.Kind() == ckIncrement) continue;
      std::vector<TCellValue>& cells = FData.ColumnCells(c);
      for (int r = 0; r < rows; ++r) cells[size_t(r)] = FromDbValue(column, data.Value(r, field));
      // Called inside the open bracket, once for each column filled; skipped columns do not
      // report.
      if (OnLoadProgress) OnLoadProgress(this, c, rows);
    }
  } catch (...) {
    // The bracket must be closed on failure too, or the count would stay up and later changes
    // would never reach the views. Rows loaded so far remain.
    EndUpdate();
    throw;
  }
  EndUpdate();
  UpdateWidget(gaSort);
}

// ---- selection --------------------------------------------------------------------------------

void TNextGrid::SetSelectedRow(int value) {
  // Unlike the cell methods, an index out of range does not throw but clears the selection.
  if (value < -1 || value >= RowCount()) value = -1;
  // The records are reached through FData, since Row() would set FRowsCustomised although no
  // height or visibility changes.
  for (int r = 0; r < RowCount(); ++r) FData.Row(r).Selected = false;
  FSelectedRow = value;
  if (value >= 0) {
    FData.Row(value).Selected = true;
    if (FSelectedColumn < 0 && ColumnCount() > 0) FSelectedColumn = 0;
  }
  UpdateWidget(gaSelection);
}

void TNextGrid::SetSelectedColumn(int value) {
  FSelectedColumn = value < -1 || value >= ColumnCount() ? -1 : value;
  UpdateWidget(gaSelection);
}

void TNextGrid::SelectCell(int ACol, int ARow) {
  CheckCell(ACol, ARow);
  // Set before the row, so that SetSelectedRow does not fall back to column 0 and its one window
  // update covers both.
  FSelectedColumn = ACol;
  SetSelectedRow(ARow);
}

bool TNextGrid::Selected(int ARow) const { return Row(ARow).Selected; }

void TNextGrid::SetSelected(int ARow, bool value) {
  CheckRow(ARow);
  TRowInfo& row = FData.Row(ARow);
  if (row.Selected == value) return;
  row.Selected = value;
  // The first row selected becomes the current one. Clearing a row's flag leaves the current row
  // as it was.
  if (value && FSelectedRow < 0) FSelectedRow = ARow;
  UpdateWidget(gaSelection);
}

// Counted, since the script writes rows' Selected flags directly.
int TNextGrid::SelectedCount() const {
  int count = 0;
  for (int r = 0; r < RowCount(); ++r) count += FData.Row(r).Selected ? 1 : 0;
  return count;
}

void TNextGrid::SelectAll() {
  for (int r = 0; r < RowCount(); ++r) FData.Row(r).Selected = true;
  if (FSelectedRow < 0 && RowCount() > 0) FSelectedRow = 0;
  UpdateWidget(gaSelection);
}

void TNextGrid::ClearSelection() { SetSelectedRow(-1); }

// Takes over a selection as given and sends no gaSelection update back to the window. Rows and
// positions out of range are dropped, not reported.
void TNextGrid::UserSelected(const std::vector<int>& rows, int currentCol, int currentRow) {
  for (int r = 0; r < RowCount(); ++r) FData.Row(r).Selected = false;
  for (int r : rows)
    if (r >= 0 && r < RowCount()) FData.Row(r).Selected = true;
  FSelectedRow = currentRow >= 0 && currentRow < RowCount() ? currentRow : -1;
  FSelectedColumn = currentCol >= 0 && currentCol < ColumnCount() ? currentCol : -1;
  // A current row with an empty list counts as selected itself.
  if (FSelectedRow >= 0 && rows.empty()) FData.Row(FSelectedRow).Selected = true;
}

// ---- sorting ----------------------------------------------------------------------------------

void TNextGrid::SortColumn(TNxCustomColumn* AColumn, bool Ascending) {
  const int col = FColumns->IndexOf(AColumn);
  if (col < 0 || !AColumn->CanSortCells()) return;
  if (OnSortColumn) OnSortColumn(this, col, Ascending);
  // The handler may have changed the columns.
  if (FColumns->IndexOf(AColumn) != col) return;
  const int n = RowCount();
  const std::vector<TCellValue>& cells = FData.ColumnCells(col);
  // Each row's place: its class (empty, number or date, text), its number, its text's key.
  struct TKey {
    int Class;
    double Number;
    int Text;
  };
  // Parsing and collating happen once for each row here, so the many comparisons of the sort work
  // on ready keys.
  std::vector<TKey> keys(static_cast<size_t>(n));
  std::vector<QCollatorSortKey> texts;
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  const auto* list = dynamic_cast<const TNxListColumn*>(AColumn);
  const TSortType sortType = AColumn->SortType();
  // List cells hold an item index, and many rows share an item, so each item's text is collated
  // once and its key reused.
  std::vector<std::optional<int>> itemKeys;
  for (int r = 0; r < n; ++r) {
    const TCellValue& cell = cells[size_t(r)];
    TKey& key = keys[size_t(r)];
    key = {0, 0, -1};
    if (cell.IsEmpty()) continue;
    if (list && cell.Kind() == TCellKind::Integer) {
      const qint64 item = cell.RawInteger();
      // An index with no item behind it keeps class 0 and sorts with the empty cells.
      if (item < 0 || item >= list->Items()->Count()) continue;
      if (itemKeys.size() < size_t(list->Items()->Count())) itemKeys.resize(size_t(list->Items()->Count()));
      auto& slot = itemKeys[size_t(item)];
      if (!slot) {
        texts.push_back(collator.sortKey(list->Items()->Strings(int(item))));
        slot = int(texts.size()) - 1;
      }
      key = {2, 0, *slot};
    } else if (cell.Kind() == TCellKind::Text) {
      // A column that sorts as numbers or dates reads its texts as such; what does not read
      // orders after them as text.
      double value;
      TDateTime date;
      // In a numeric column the texts "12" and "9" order as 9, 12, while "n/a" falls into class 2
      // and comes after them.
      if (sortType == stNumeric && TryStrToFloat(cell.RawText(), value)) key = {1, value, -1};
      else if (sortType == stDate && TryStrToDateTime(cell.RawText(), date)) key = {1, date, -1};
      else {
        texts.push_back(collator.sortKey(cell.RawText()));
        key = {2, 0, int(texts.size()) - 1};
      }
    } else if (sortType != stNumeric && sortType != stDate && sortType != stBoolean) {
      // Other sort types order numbers and dates by the text the user sees, not by value.
      texts.push_back(collator.sortKey(AColumn->DisplayText(cell, r)));
      key = {2, 0, int(texts.size()) - 1};
    } else {
      key = {1, cell.AsNumber(), -1};
    }
  }
  auto less = [&](int a, int b) {
    const TKey& x = keys[size_t(a)];
    const TKey& y = keys[size_t(b)];
    // The class decides first: empty, then numbers, then texts. Two empty cells compare as equal,
    // as the sort needs a strict order.
    if (x.Class != y.Class) return x.Class < y.Class;
    if (x.Class == 1) return x.Number < y.Number;
    if (x.Class == 2) return texts[size_t(x.Text)].compare(texts[size_t(y.Text)]) < 0;
    return false;
  };
  std::vector<int> order(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) order[size_t(i)] = i;
  // Descending swaps the arguments instead of reversing the result, so equal rows keep their
  // earlier order both ways. Empty cells come first ascending and last descending.
  if (Ascending) std::stable_sort(order.begin(), order.end(), less);
  else std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return less(b, a); });

  DropPartObjects();
  if (!Updating()) FModel->BeginReset();
  FData.Permute(order);
  // order[i] is the old index of the row now at i. With order 2, 0, 1, a current row 0 is found at
  // i = 1 and becomes row 1.
  if (FSelectedRow >= 0)
    for (int i = 0; i < n; ++i)
      if (order[size_t(i)] == FSelectedRow) {
        FSelectedRow = i;
        break;
      }
  FSortedColumn = AColumn;
  // HeaderClick reads this to choose the other direction next time.
  AColumn->FSortKind = Ascending ? skAscending : skDescending;
  if (!Updating()) FModel->EndReset();
  UpdateWidget(gaRows);
  UpdateWidget(gaSelection);
  UpdateWidget(gaSort);
  if (OnAfterSort) OnAfterSort(this, col);
}

// Takes away the sort mark only; the rows stay in the order they have.
void TNextGrid::ClearSort() {
  if (!FSortedColumn) return;
  FSortedColumn = nullptr;
  UpdateWidget(gaSort);
}

// ---- footers ----------------------------------------------------------------------------------

void TNextGrid::InvalidateFooters(int ACol) {
  TColumnFooter* footer = FColumns->Item(ACol)->Footer();
  // These two kinds are not computed from the cells, so a cell change must not make their value
  // stale.
  if (footer->FFormulaKind == fkNone || footer->FFormulaKind == fkCustom) return;
  footer->FValueValid = false;
  if (!Updating() && (FOptions & goFooter)) UpdateWidget(gaFooter);
}

bool TNextGrid::FooterValid(int ACol) const { return FColumns->Item(ACol)->Footer()->FValueValid; }

void TNextGrid::EnsureFooter(int ACol) const {
  const TColumnFooter* footer = FColumns->Item(ACol)->Footer();
  if (!footer->FValueValid) ComputeFooter(ACol);
}

void TNextGrid::ComputeFooter(int ACol) const {
  TColumnFooter* footer = FColumns->Item(ACol)->Footer();
  const TFormulaKind kind = footer->FFormulaKind;
  // The flag is set before the early return, so a footer without a built-in formula also counts as
  // valid and is not asked again.
  footer->FValueValid = true;
  if (kind == fkNone || kind == fkCustom) return;
  const std::vector<TCellValue>& cells = FData.ColumnCells(ACol);
  double sum = 0, best = 0;
  qint64 count = 0, numbers = 0;
  bool any = false;
  QSet<double> distinctNumbers;
  QSet<QString> distinctTexts;
  for (const TCellValue& cell : cells) {
    if (cell.IsEmpty()) continue;
    ++count;
    double value;
    if (cell.Kind() == TCellKind::Text) {
      // Texts and numbers are collected apart, so the text "5" and the number 5 count as two
      // distinct values.
      if (kind == fkDistinct) {
        distinctTexts.insert(cell.RawText());
        continue;
      }
      // A text that reads as a number joins the sums; one that does not has still been counted
      // above. For 10, 20, "abc" and an empty cell, the count is 3 and the average 30 / 2 = 15.
      if (kind == fkCount || !TryStrToFloat(cell.RawText(), value)) continue;
    } else {
      value = cell.AsNumber();
    }
    ++numbers;
    switch (kind) {
      case fkSum:
      case fkAverage: sum += value; break;
      case fkMaximum:
        // The first number is taken whatever it is. Comparing with the starting 0 would give 0 as
        // the maximum of -5 and -2.
        if (!any || value > best) best = value;
        break;
      case fkMinimum:
        if (!any || value < best) best = value;
        break;
      case fkDistinct: distinctNumbers.insert(value); break;
      default: break;
    }
    any = true;
  }
  switch (kind) {
    case fkSum: footer->FValue = sum; break;
    // With no numbers the average is 0, which avoids a division by zero.
    case fkAverage: footer->FValue = numbers ? sum / double(numbers) : 0; break;
    case fkCount: footer->FValue = double(count); break;
    case fkMaximum:
    case fkMinimum: footer->FValue = best; break;
    case fkDistinct: footer->FValue = double(distinctNumbers.size() + distinctTexts.size()); break;
    default: break;
  }
}

void TNextGrid::CalculateFooter(bool VisibleOnly) {
  // Recomputes even footers that are still valid. With VisibleOnly, those of hidden columns keep
  // their value and their state.
  for (int c = 0; c < ColumnCount(); ++c)
    if (!VisibleOnly || FColumns->Item(c)->Visible()) ComputeFooter(c);
  UpdateWidget(gaFooter);
}

double TNextGrid::FooterValue(int ACol) const { return FColumns->Item(ACol)->Footer()->FormulaValue(); }

// ---- input line and cell editor ---------------------------------------------------------------

bool TNextGrid::AcceptInput() {
  QStringList values;
  // Texts are read before the handler runs, so what it does to the input line does not reach the
  // new row.
  for (int c = 0; c < ColumnCount(); ++c) values << FColumns->Item(c)->InputValue();
  bool accept = true;
  if (OnInputAccept) OnInputAccept(this, accept);
  // A refusal leaves the typed texts in place for the user to correct.
  if (!accept) return false;
  const int row = AddRow();
  // The handler may have changed the columns; the values go to the columns there are now.
  for (int c = 0; c < ColumnCount() && c < values.size(); ++c) {
    TNxCustomColumn* column = FColumns->Item(c);
    if (!(column->Options() & coCanInput) || column->Kind() == ckIncrement) continue;
    SetCell(c, row, column->ParseText(values[c]));
  }
  ClearInput();
  // Column -1 tells the handler that a whole row came in, not one cell.
  if (OnChange) OnChange(this, -1, row);
  return true;
}

void TNextGrid::ClearInput() {
  for (int c = 0; c < ColumnCount(); ++c) FColumns->Item(c)->FInputValue.clear();
  UpdateWidget(gaInput);
}

bool TNextGrid::CanEditCell(int ACol, int ARow) const {
  // Answers false for indexes out of range instead of throwing, so it can be asked about "no cell"
  // as well.
  if (FReadOnly || ACol < 0 || ACol >= ColumnCount() || ARow < 0 || ARow >= RowCount()) return false;
  const TNxCustomColumn* column = FColumns->Item(ACol);
  return (column->Options() & coEditing) && column->Kind() != ckIncrement;
}

bool TNextGrid::ApplyCellEdit(int ACol, int ARow, const QString& Value) {
  if (!CanEditCell(ACol, ARow)) return false;
  bool accept = true;
  // The handlers get the text as typed; the column parses it only once it is accepted.
  if (OnEditAccept) OnEditAccept(this, ACol, ARow, Value, accept);
  // A handler that reloaded the grid leaves no cell to write.
  if (!accept || ACol >= ColumnCount() || ARow >= RowCount()) return false;
  SetCell(ACol, ARow, FColumns->Item(ACol)->ParseText(Value));
  if (OnAfterEdit) OnAfterEdit(this, ACol, ARow, Value);
  if (OnChange) OnChange(this, ACol, ARow);
  return true;
}

// ---- settings ---------------------------------------------------------------------------------

void TNextGrid::SetOptions(TGridOptions value) {
  // Keeps the lowest 18 bits and drops the rest, so that unknown bits cannot make two equal
  // settings look different.
  value &= (1u << 18) - 1;
  if (value == FOptions) return;
  const bool footerOn = (value & goFooter) && !(FOptions & goFooter);
  FOptions = value;
  // FOptions must already hold the new value here, because InvalidateFooters tests it for goFooter
  // before it asks for a repaint.
  if (footerOn)
    for (int c = 0; c < ColumnCount(); ++c) InvalidateFooters(c);
  UpdateWidget(gaOptions);
}

void TNextGrid::SetAppearanceOptions(TAppearanceOptions value) {
  FAppearanceOptions = value & ((1u << 10) - 1);
  UpdateWidget(gaAppearance);
}

void TNextGrid::SetDefaultRowHeight(int value) {
  // A row is at least 1 high by default, while the header, footer and input line may go down to 0.
  FDefaultRowHeight = std::max(1, value);
  UpdateWidget(gaSizes);
}
void TNextGrid::SetHeaderSize(int value) {
  FHeaderSize = std::max(0, value);
  UpdateWidget(gaSizes);
}
void TNextGrid::SetFooterSize(int value) {
  FFooterSize = std::max(0, value);
  UpdateWidget(gaSizes);
}
void TNextGrid::SetInputSize(int value) {
  FInputSize = std::max(0, value);
  UpdateWidget(gaSizes);
}
void TNextGrid::SetFixedCols(int value) {
  // There is no upper limit: a number above the column count makes each column fixed, and columns
  // added later are fixed up to it.
  FFixedCols = std::max(0, value);
  UpdateWidget(gaColumnLayout);
}
void TNextGrid::SetGridLinesColor(TColor value) {
  FGridLinesColor = value;
  UpdateWidget(gaColors);
}
void TNextGrid::SetGridLinesStyle(TGridLinesStyle value) {
  FGridLinesStyle = value;
  UpdateWidget(gaOptions);
}
void TNextGrid::SetHeaderStyle(THeaderStyle value) {
  FHeaderStyle = value;
  UpdateWidget(gaColors);
}
void TNextGrid::SetSortedStyle(TSortedStyle value) {
  FSortedStyle = value;
  UpdateWidget(gaSort);
}
void TNextGrid::SetSelectionColor(TColor value) {
  FSelectionColor = value;
  UpdateWidget(gaColors);
}
void TNextGrid::SetInactiveSelectionColor(TColor value) {
  FInactiveSelectionColor = value;
  UpdateWidget(gaColors);
}
void TNextGrid::SetHighlightedTextColor(TColor value) {
  FHighlightedTextColor = value;
  UpdateWidget(gaColors);
}
void TNextGrid::SetReadOnly(bool value) {
  FReadOnly = value;
  UpdateWidget(gaOptions);
}
void TNextGrid::SetHideScrollBar(bool value) {
  FHideScrollBar = value;
  UpdateWidget(gaOptions);
}
void TNextGrid::SetTabLeaveControl(bool value) {
  FTabLeaveControl = value;
  UpdateWidget(gaOptions);
}
void TNextGrid::SetWantTabs(bool value) {
  FWantTabs = value;
  UpdateWidget(gaOptions);
}
void TNextGrid::BiDiModeChanged() { UpdateWidget(gaBiDi); }

// ---- the user's actions, as the bridge reports them -------------------------------------------

void TNextGrid::HeaderClick(int ACol) {
  if (ACol < 0 || ACol >= ColumnCount()) return;
  TNxCustomColumn* column = FColumns->Item(ACol);
  // Without coCanClick neither the event nor the sort happens, even if the column can sort.
  if (!(column->Options() & coCanClick)) return;
  if (OnHeaderClick) OnHeaderClick(this, ACol);
  // The handler may have removed or moved columns, so the pointer is used again only if it still
  // stands at the same index.
  if (ACol >= ColumnCount() || FColumns->Item(ACol) != column) return;
  if (column->Options() & coCanSort) {
    // The first click on a column sorts ascending, the second descending, the third ascending
    // again. A click on another column starts with ascending.
    const bool ascending = FSortedColumn == column ? column->SortKind() == skDescending : true;
    SortColumn(column, ascending);
  }
}

void TNextGrid::HeaderDblClick(int ACol) {
  if (ACol >= 0 && ACol < ColumnCount() && OnHeaderDblClick) OnHeaderDblClick(this, ACol);
}

void TNextGrid::FooterClick(int ACol) {
  if (ACol >= 0 && ACol < ColumnCount() && OnFooterClick) OnFooterClick(this, ACol);
}

void TNextGrid::CellClick(int ACol, int ARow) {
  if (OnCellClick) OnCellClick(this, ACol, ARow);
}

void TNextGrid::CellDblClick(int ACol, int ARow) {
  if (OnCellDblClick) OnCellDblClick(this, ACol, ARow);
}

void TNextGrid::UserResizedColumn(int ACol, int width) {
  if (ACol < 0 || ACol >= ColumnCount()) return;
  // Written to the field with no window update, as the new width comes from there.
  FColumns->Item(ACol)->FWidth = std::max(0, width);
  if (OnColumnResize) OnColumnResize(this, ACol);
}

bool TNextGrid::UserMoveRow(int FromPos, int ToPos) {
  if (FromPos < 0 || FromPos >= RowCount() || ToPos < 0 || ToPos >= RowCount() || FromPos == ToPos) return false;
  bool accept = true;
  if (OnRowMove) OnRowMove(this, FromPos, ToPos, accept);
  // Tested again because the handler may have removed rows, and MoveRow would throw for an index
  // that is gone.
  if (!accept || FromPos >= RowCount() || ToPos >= RowCount()) return false;
  MoveRow(FromPos, ToPos);
  if (OnAfterRowMove) OnAfterRowMove(this, FromPos, ToPos);
  return true;
}

void TNextGrid::KeyDown(quint16& key, TShiftState shift) {
  // The base class goes first; a key it sets to 0 has been used up and is not handled again.
  TWinControl::KeyDown(key, shift);
  if (key == 0) return;
  const bool navigation = key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT || key == VK_PRIOR ||
                          key == VK_NEXT || key == VK_HOME || key == VK_END;
  if ((FOptions & goDisableKeys) && navigation) {
    key = 0;
    return;
  }
  // With 10 rows Home goes to row 0 and End to row 9. With Ctrl held, an open editor or the input
  // line in use, the key is left alone so that it can move within the text.
  if (FHomeEndBehaviour == hebTopBottom && (key == VK_HOME || key == VK_END) && !(shift & ssCtrl) && RowCount() > 0 &&
      !EditorActive() && !InputSelected()) {
    const int row = key == VK_HOME ? 0 : RowCount() - 1;
    SetSelectedRow(row);
    ScrollToRow(row);
    key = 0;
  }
}
