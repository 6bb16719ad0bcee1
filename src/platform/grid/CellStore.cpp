// The typed cell store: rows and columns added, removed, moved and reordered in one pass.
#include "platform/grid/CellStore.h"

#include <algorithm>

// Keeps the row records and the cell vectors of the columns in step: each change to the rows is
// made to FRows and to every column, so all have the same length. A cell carries the index of its
// extras, so moving a cell takes them along. Deleting a row or column leaves its extras in
// FAttributes, which keeps the indexes held by other cells right; ClearRows and ClearColumns empty
// that list together with the cells.
double TCellValue::AsNumber() const {
  switch (FKind) {
    case TCellKind::Integer:
    case TCellKind::Boolean: return double(FInteger);
    case TCellKind::Float:
    case TCellKind::DateTime: return FFloat;
    default: return 0;
  }
}

// The plain copy also brings the source's extras index, which would make two cells share one
// record, so the cell's own index is put back.
void TCellValue::Assign(const TCellValue& value) {
  const quint32 attributes = FAttributes;
  *this = value;
  FAttributes = attributes;
}

// Kinds must match first, so Integer 1 and Float 1.0 differ. The default compares Float and
// DateTime; extras play no part.
bool TCellValue::SameValue(const TCellValue& other) const {
  if (FKind != other.FKind) return false;
  switch (FKind) {
    case TCellKind::Empty: return true;
    case TCellKind::Text: return FText == other.FText;
    case TCellKind::Integer:
    case TCellKind::Boolean: return FInteger == other.FInteger;
    default: return FFloat == other.FFloat;
  }
}

void TGridData::InsertColumn(int index) {
  index = std::clamp(index, 0, ColumnCount());
  FColumns.insert(FColumns.begin() + index, std::vector<TCellValue>(FRows.size()));
}

void TGridData::DeleteColumn(int index) { FColumns.erase(FColumns.begin() + index); }

// The target is the position after the move: in A B C D, moving 0 to 2 gives B C A D.
void TGridData::MoveColumn(int from, int to) {
  auto cells = std::move(FColumns[size_t(from)]);
  FColumns.erase(FColumns.begin() + from);
  FColumns.insert(FColumns.begin() + to, std::move(cells));
}

void TGridData::ClearColumns() {
  FColumns.clear();
  FRows.clear();
  FAttributes.clear();
}

void TGridData::ReserveRows(int count) {
  FRows.reserve(size_t(count));
  for (auto& column : FColumns) column.reserve(size_t(count));
}

void TGridData::AddRows(int count) {
  if (count <= 0) return;
  FRows.resize(FRows.size() + size_t(count));
  for (auto& column : FColumns) column.resize(FRows.size());
}

void TGridData::InsertRow(int index) {
  index = std::clamp(index, 0, RowCount());
  FRows.insert(FRows.begin() + index, TRowInfo());
  for (auto& column : FColumns) column.insert(column.begin() + index, TCellValue());
}

void TGridData::DeleteRow(int index) {
  FRows.erase(FRows.begin() + index);
  for (auto& column : FColumns) column.erase(column.begin() + index);
}

// Rotating the span between both positions shifts the rows in between by one: in A B C D E, moving
// 1 to 3 gives A C D B E, and moving 3 to 1 gives A D B C E.
void TGridData::MoveRow(int from, int to) {
  auto rotate = [from, to](auto& v) {
    if (from < to) std::rotate(v.begin() + from, v.begin() + from + 1, v.begin() + to + 1);
    else std::rotate(v.begin() + to, v.begin() + from, v.begin() + from + 1);
  };
  if (from == to) return;
  rotate(FRows);
  for (auto& column : FColumns) rotate(column);
}

void TGridData::ClearRows() {
  FRows.clear();
  for (auto& column : FColumns) column.clear();
  FAttributes.clear();
}

void TGridData::Permute(const std::vector<int>& order) {
  {
    std::vector<TRowInfo> rows;
    rows.reserve(order.size());
    for (int i : order) rows.push_back(FRows[size_t(i)]);
    FRows.swap(rows);
  }
  for (auto& column : FColumns) {
    std::vector<TCellValue> cells;
    cells.reserve(order.size());
    // Cells are moved out rather than copied, so an index appearing twice in order would find its
    // cell already emptied.
    for (int i : order) cells.push_back(std::move(column[size_t(i)]));
    column.swap(cells);
  }
}

// The index is the list's size after the append, so the first record gets 1 and sits at position
// 0. A later first use can make the list grow and move, so the reference must not be kept.
TCellAttributes& TGridData::Attributes(int column, int row) {
  TCellValue& cell = At(column, row);
  if (cell.AttributesIndex() == 0) {
    FAttributes.emplace_back();
    cell.SetAttributesIndex(quint32(FAttributes.size()));
  }
  return FAttributes[cell.AttributesIndex() - 1];
}

const TCellAttributes* TGridData::FindAttributes(int column, int row) const {
  const quint32 index = At(column, row).AttributesIndex();
  return index == 0 ? nullptr : &FAttributes[index - 1];
}
