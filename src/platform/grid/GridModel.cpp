// The grid's Qt model: cells, their look and their header captions as the view asks for them.
#include "platform/grid/GridModel.h"

#include "platform/grid/NextGrid.h"
#include "platform/vcl/WidgetBridge.h"

#include <QBrush>

// Answers the view's questions straight from the grid: no cell is stored here, so each call reads
// the columns, values and attributes as they stand. data() guards CellData(), which picks its
// answer by role and prefers a cell's own attributes to its column's settings. Edits run the other
// way: flags() says what may be edited, and setData() turns an editor's value or a tick into text
// for the grid's ApplyCellEdit. The change methods at the end only emit signals, and the view
// reads again on them, so the grid's store has to hold the new values by then.
Qt::Alignment ToQtAlignment(TAlignment a) {
  switch (a) {
    case taRightJustify: return Qt::AlignRight | Qt::AlignVCenter;
    case taCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

// A table's cells have no children, so a valid parent answers 0; Qt would otherwise take each cell
// for the root of another table.
int TGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FGrid->RowCount(); }

int TGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FGrid->ColumnCount(); }

QVariant TGridModel::data(const QModelIndex& index, int role) const {
  // The view asks from inside Qt's event loop, which no exception may cross: a value that cannot
  // be shown (a format mask that does not apply) shows nothing.
  try {
    return CellData(index, role);
  } catch (const std::exception&) {
    return {};
  }
}

QVariant TGridModel::CellData(const QModelIndex& index, int role) const {
  const int col = index.column(), row = index.row();
  // An index can outlive a shrink of the grid, so the upper bounds are tested as well: with 3
  // columns, column 3 gets an empty answer and never reaches Item(3).
  if (!index.isValid() || col >= FGrid->ColumnCount() || row >= FGrid->RowCount()) return {};
  const TNxCustomColumn* column = FGrid->Columns()->Item(col);
  switch (role) {
    case Qt::DisplayRole: return column->DisplayText(FGrid->Cell(col, row), row);
    case Qt::EditRole: return FGrid->Cells(col, row);
    case Qt::CheckStateRole: {
      if (column->Kind() != ckCheckBox) return {};
      const TCellValue& cell = FGrid->Cell(col, row);
      // An empty cell is neither yes nor no and shows the half-checked state; past this test any
      // number but 0 is a tick.
      if (cell.IsEmpty()) return Qt::PartiallyChecked;
      return cell.AsNumber() != 0 ? Qt::Checked : Qt::Unchecked;
    }
    case Qt::TextAlignmentRole: return int(ToQtAlignment(column->Alignment()));
    case Qt::BackgroundRole: {
      // The order of the tests is the precedence: the cell's colour wins, aoDontFillCells then
      // shuts out both the sort tint and the column's colour, and an empty answer leaves the
      // view's palette to fill the cell.
      const TCellAttributes* a = FGrid->FindCellAttributes(col, row);
      if (a && a->Color != clNone) return QBrush(ToQColor(a->Color));
      if (FGrid->AppearanceOptions() & aoDontFillCells) return {};
      // darker(106) divides the brightness by 1.06, so a white column at 255 is tinted to about
      // 240.
      if ((FGrid->AppearanceOptions() & aoIndicateSortedColumn || FGrid->SortedStyle() == soHighlight) &&
          FGrid->SortedColumn() == column)
        return QBrush(ToQColor(column->Color()).darker(106));
      if (column->Color() != clWindow) return QBrush(ToQColor(column->Color()));
      return {};
    }
    case Qt::ForegroundRole: {
      const TCellAttributes* a = FGrid->FindCellAttributes(col, row);
      if (a && a->TextColor != clNone) return QBrush(ToQColor(a->TextColor));
      if (column->Font()->Color() != clWindowText) return QBrush(ToQColor(column->Font()->Color()));
      return {};
    }
    case Qt::FontRole: {
      const TCellAttributes* a = FGrid->FindCellAttributes(col, row);
      // Name and size are compared with the grid's font, but any style at all makes the font the
      // column's own. With neither that nor a style on the cell, the answer stays empty and the
      // view's font serves.
      const bool own = column->Font()->Name() != FGrid->Font()->Name() ||
                       column->Font()->Size() != FGrid->Font()->Size() || column->Font()->Style() != 0;
      if (!own && (!a || a->FontStyle == 0)) return {};
      QFont f = ToQFont(own ? *column->Font() : *FGrid->Font());
      // The cell's flags only add to the font chosen above; a cell in a bold column cannot take
      // the bold away.
      if (a && (a->FontStyle & FontStyle(fsBold))) f.setBold(true);
      if (a && (a->FontStyle & FontStyle(fsItalic))) f.setItalic(true);
      if (a && (a->FontStyle & FontStyle(fsUnderline))) f.setUnderline(true);
      if (a && (a->FontStyle & FontStyle(fsStrikeOut))) f.setStrikeOut(true);
      return f;
    }
    case Qt::ToolTipRole: {
      const TCellAttributes* a = FGrid->FindCellAttributes(col, row);
      return a && !a->Hint.isEmpty() ? QVariant(a->Hint) : QVariant();
    }
    default: return {};
  }
}

QVariant TGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Vertical) {
    // The mark is worked out from SelectedRow while the header paints and no signal goes with it,
    // which is why the widget repaints the row header after each selection sync.
    if (role == Qt::DisplayRole) return section == FGrid->SelectedRow() ? QStringLiteral("\u25B6") : QString();
    return {};
  }
  if (section < 0 || section >= FGrid->ColumnCount()) return {};
  const TNxCustomColumn* column = FGrid->Columns()->Item(section);
  switch (role) {
    case Qt::DisplayRole: return column->Header()->Caption();
    case Qt::TextAlignmentRole: return int(ToQtAlignment(column->Header()->Alignment()));
    default: return {};
  }
}

Qt::ItemFlags TGridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (FGrid->CanEditCell(index.column(), index.row())) {
    f |= Qt::ItemIsEditable;
    // Qt's delegate toggles a tick box only under this flag, so a cell that cannot be edited still
    // shows its box but ignores clicks.
    if (FGrid->Columns()->Item(index.column())->Kind() == ckCheckBox) f |= Qt::ItemIsUserCheckable;
  }
  return f;
}

// Either role ends as text, a tick as True or False, so ApplyCellEdit is the one way in. The
// result starts as false and only that call's return changes it, so a call that does not complete
// counts as a refused edit.
bool TGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid()) return false;
  QString text;
  if (role == Qt::CheckStateRole)
    text = value.toInt() == Qt::Checked ? QStringLiteral("True") : QStringLiteral("False");
  else if (role == Qt::EditRole) text = value.toString();
  else return false;
  bool taken = false;
  CallSafely(FGrid, [&] { taken = FGrid->ApplyCellEdit(index.column(), index.row(), text); });
  return taken;
}

void TGridModel::CellsChanged(int column, int firstRow, int lastRow) {
  Q_EMIT dataChanged(index(firstRow, column), index(lastRow, column));
}

void TGridModel::RowsChanged(int firstRow, int lastRow) {
  // Without columns the last column would be -1 and name no cell. With 4 columns, rows 2 to 5 are
  // signalled as the block from (2, 0) to (5, 3).
  if (columnCount() == 0) return;
  Q_EMIT dataChanged(index(firstRow, 0), index(lastRow, columnCount() - 1));
}

void TGridModel::HeaderChanged(int firstColumn, int lastColumn) {
  Q_EMIT headerDataChanged(Qt::Horizontal, firstColumn, lastColumn);
}
