// The cell, row and scroll-bar objects: each access checks that its place still exists, then
// reads or writes the grid's storage there.
#include "platform/grid/GridParts.h"

#include "platform/grid/NextGrid.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypeInfo.h"

// Lets a script work on parts of a grid that are no objects themselves: a cell, row or scroll bar
// object keeps the grid and a place in it, and its reads and writes go through to the grid. A
// cell's look is read with FindCellAttributes, which may find nothing, and written with
// CellAttributes. Its content goes through the grid's own cell setters. Row settings are written
// into the row's record and then reported with RowFieldsChanged. Each class's type information is
// built once, at the first call of its StaticClassInfo.
KELVAT_REGISTER_CLASS(TCell)
const TClassInfo& TCell::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TCell>(QStringLiteral("TCell"), &TPersistent::StaticClassInfo()).Build();
  return info;
}

KELVAT_REGISTER_CLASS(TRow)
const TClassInfo& TRow::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TRow>(QStringLiteral("TRow"), &TPersistent::StaticClassInfo()).Build();
  return info;
}

KELVAT_REGISTER_CLASS(TNxScrollBar)
const TClassInfo& TNxScrollBar::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TNxScrollBar>(QStringLiteral("TNxScrollBar"), &TPersistent::StaticClassInfo()).Build();
  return info;
}

// ---- TCell ------------------------------------------------------------------------------------

TColor TCell::Color() const {
  const TCellAttributes* a = FGrid->FindCellAttributes(FCol, FRow);
  // A cell may have attributes for its hint or font style alone, so the colour itself is compared
  // with clNone too before the column's is used.
  return a && a->Color != clNone ? a->Color : FGrid->Columns()->Item(FCol)->Color();
}

void TCell::SetColor(TColor value) {
  FGrid->CellAttributes(FCol, FRow).Color = value;
  // Told after the write, so that whatever the grid refreshes reads the new colour. Writing clNone
  // hands the cell back to its column's colour.
  FGrid->CellAttributesChanged(FCol, FRow);
}

TColor TCell::TextColor() const {
  const TCellAttributes* a = FGrid->FindCellAttributes(FCol, FRow);
  return a && a->TextColor != clNone ? a->TextColor : FGrid->Columns()->Item(FCol)->Font()->Color();
}

void TCell::SetTextColor(TColor value) {
  FGrid->CellAttributes(FCol, FRow).TextColor = value;
  FGrid->CellAttributesChanged(FCol, FRow);
}

TFontStyles TCell::FontStyle() const {
  const TCellAttributes* a = FGrid->FindCellAttributes(FCol, FRow);
  // Unlike the colours, the style does not fall back to the column: 0 means that the cell adds
  // nothing of its own.
  return a ? a->FontStyle : 0;
}

void TCell::SetFontStyle(TFontStyles value) {
  FGrid->CellAttributes(FCol, FRow).FontStyle = value;
  FGrid->CellAttributesChanged(FCol, FRow);
}

QString TCell::Hint() const {
  const TCellAttributes* a = FGrid->FindCellAttributes(FCol, FRow);
  return a ? a->Hint : QString();
}

void TCell::SetHint(const QString& value) {
  FGrid->CellAttributes(FCol, FRow).Hint = value;
  FGrid->CellAttributesChanged(FCol, FRow);
}

TObject* TCell::ObjectReference() const {
  const TCellAttributes* a = FGrid->FindCellAttributes(FCol, FRow);
  return a ? a->ObjectReference.Get() : nullptr;
}

void TCell::SetObjectReference(TObject* value) {
  FGrid->CellAttributes(FCol, FRow).ObjectReference = TObjectRef(value);
}

bool TCell::AsBoolean() const {
  const TCellValue& cell = FGrid->Cell(FCol, FRow);
  switch (cell.Kind()) {
    case TCellKind::Empty: return false;
    // Only a text is parsed; the other filled kinds compare their number with 0, so 0.5 and -1
    // both read True.
    case TCellKind::Text: return StrToBool(cell.RawText());
    default: return cell.AsNumber() != 0;
  }
}

void TCell::SetAsBoolean(bool value) { FGrid->SetCell(FCol, FRow, TCellValue::Boolean(value)); }

double TCell::AsDateTime() const {
  const TCellValue& cell = FGrid->Cell(FCol, FRow);
  // Outside text the stored number already is the date, in days with the time as the fraction, and
  // an empty cell takes that branch too.
  return cell.Kind() == TCellKind::Text ? StrToDateTime(cell.RawText()) : cell.AsNumber();
}

void TCell::SetAsDateTime(double value) { FGrid->SetCell(FCol, FRow, TCellValue::DateTime(value)); }

double TCell::AsFloat() const {
  const TCellValue& cell = FGrid->Cell(FCol, FRow);
  return cell.Kind() == TCellKind::Text ? StrToFloat(cell.RawText()) : cell.AsNumber();
}

void TCell::SetAsFloat(double value) { FGrid->SetCell(FCol, FRow, TCellValue::Float(value)); }

int TCell::AsInteger() const {
  const TCellValue& cell = FGrid->Cell(FCol, FRow);
  switch (cell.Kind()) {
    case TCellKind::Empty: return 0;
    case TCellKind::Text: return StrToInt(cell.RawText());
    case TCellKind::Integer:
    case TCellKind::Boolean: return int(cell.RawInteger());
    // A fraction is rounded, not cut: 2.7 reads 3, where a plain cast would give 2.
    default: return TVariant(cell.AsNumber()).ToInteger();  // rounded as the library rounds
  }
}

void TCell::SetAsInteger(int value) { FGrid->SetCell(FCol, FRow, TCellValue::Integer(value)); }

QString TCell::AsString() const { return FGrid->Cells(FCol, FRow); }

void TCell::SetAsString(const QString& value) { FGrid->SetCells(FCol, FRow, value); }

bool TCell::Empty() const { return FGrid->Cell(FCol, FRow).IsEmpty(); }

void TCell::SetEmpty(bool value) {
  // A cell that holds something is left alone by False, so its content is not wiped.
  if (value) FGrid->SetCellEmpty(FCol, FRow);
  else if (Empty()) FGrid->SetCell(FCol, FRow, TCellValue::Text(QString()));
}

// ---- TRow -------------------------------------------------------------------------------------

int TRow::RowHeight() const { return FGrid->RowHeight(FRow); }

void TRow::SetRowHeight(int value) {
  // A negative height in the record means that the row has none of its own and takes
  // DefaultRowHeight. Cutting at 0 keeps a script's -5 from being read that way: it becomes a row
  // of height 0.
  FGrid->Row(FRow).Height = std::max(0, value);
  FGrid->RowFieldsChanged();
}

// as_const picks the reading overload of Row, so that asking does not go through the one the
// setters write with.
bool TRow::Selected() const { return std::as_const(*FGrid).Row(FRow).Selected; }

void TRow::SetSelected(bool value) {
  FGrid->Row(FRow).Selected = value;
  // The record is written first and reported second. The widget takes it up in ApplyRowRecords at
  // its next paint, so a loop over many rows costs one pass.
  FGrid->RowFieldsChanged();
}

bool TRow::Visible() const { return std::as_const(*FGrid).Row(FRow).Visible; }

void TRow::SetVisible(bool value) {
  FGrid->Row(FRow).Visible = value;
  FGrid->RowFieldsChanged();
}

// ---- TNxScrollBar -----------------------------------------------------------------------------

int TNxScrollBar::Position() const {
  const int shown = FGrid->ScrollPosition(FVertical);
  // ScrollPosition answers -1 without a window, and only then does the stored position count.
  return shown >= 0 ? shown : FPosition;
}

void TNxScrollBar::SetPosition(int value) {
  // Kept before it is passed on, so a position written without a window can still be read back.
  // With one, the bar keeps to its range: 100 written to a range of 0 to 40 reads back as 40.
  FPosition = std::max(0, value);
  FGrid->SetScrollPosition(FVertical, FPosition);
}
