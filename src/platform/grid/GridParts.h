// The objects a script reaches a grid's parts through: a cell, a row and a scroll bar. The grid
// keeps cells and rows as plain values, so these stand for a place in it and read or write that
// place; the grid makes them on demand and frees them when its rows or columns are rebuilt,
// moved or removed, so an old one reads nil instead of reaching a cell that is now another's.
#pragma once

#include "platform/rtl/Component.h"
#include "platform/vcl/Graphics.h"

#include <QString>

class TNextGrid;
class TNxCustomColumn;

class TCell : public TPersistent {
  KELVAT_CLASS(TCell)
public:
  TCell(TNextGrid* grid, int col, int row) : FGrid(grid), FCol(col), FRow(row) {}
  int Col() const { return FCol; }
  int RowIndex() const { return FRow; }

  // The cell's own colours, the column's when it has none; read from the cell, written so that
  // the grid shows them.
  TColor Color() const;
  void SetColor(TColor value);
  TColor TextColor() const;
  void SetTextColor(TColor value);
  TFontStyles FontStyle() const;
  void SetFontStyle(TFontStyles value);
  QString Hint() const;
  void SetHint(const QString& value);
  // Kept with the cell only: nothing is shown. Reads nil once the object is freed.
  TObject* ObjectReference() const;
  void SetObjectReference(TObject* value);

  // The content converted: a text that does not read as the kind is a conversion error; an
  // empty cell reads 0, False or ''.
  bool AsBoolean() const;
  void SetAsBoolean(bool value);
  double AsDateTime() const;
  void SetAsDateTime(double value);
  double AsFloat() const;
  void SetAsFloat(double value);
  int AsInteger() const;
  void SetAsInteger(int value);
  // As Cells reads and writes it (the column reads the text as its kind).
  QString AsString() const;
  void SetAsString(const QString& value);
  bool Empty() const;
  // True empties the cell; False gives an empty cell an empty text, so it counts as filled.
  void SetEmpty(bool value);

private:
  TNextGrid* FGrid;
  int FCol, FRow;
};

// A row's own settings, read and written in the row's record: no repaint happens, the grid
// shows the change the next time it paints.
class TRow : public TPersistent {
  KELVAT_CLASS(TRow)
public:
  TRow(TNextGrid* grid, int row) : FGrid(grid), FRow(row) {}
  int Index() const { return FRow; }
  // The grid's DefaultRowHeight while the row has no height of its own.
  int RowHeight() const;
  void SetRowHeight(int value);
  bool Selected() const;
  void SetSelected(bool value);
  bool Visible() const;
  void SetVisible(bool value);

private:
  TNextGrid* FGrid;
  int FRow;
};

// The grid's vertical (in rows) or horizontal (in pixels) scroll bar.
class TNxScrollBar : public TPersistent {
  KELVAT_CLASS(TNxScrollBar)
public:
  TNxScrollBar(TNextGrid* grid, bool vertical) : FGrid(grid), FVertical(vertical) {}
  bool Vertical() const { return FVertical; }
  // Where the window stands; without a window, the last position written.
  int Position() const;
  // Scrolls the window there (kept within the scroll range).
  void SetPosition(int value);

private:
  friend class TNextGrid;
  TNextGrid* FGrid;
  bool FVertical;
  int FPosition = 0;
};
