// The grid's typed cell store: one vector of cells per column (so a column's footer or sort walks
// contiguous memory), a record per row, and the rarely used per-cell extras (colours, hint,
// object, tag) kept aside so that a plain cell stays small. An empty cell is its own kind, apart
// from 0 and from the empty text.
#pragma once

#include "platform/rtl/Object.h"
#include "platform/vcl/Graphics.h"

#include <QString>
#include <vector>

class TObject;

enum class TCellKind : quint8 { Empty, Text, Integer, Float, DateTime, Boolean };

class TCellValue {
public:
  TCellValue() = default;
  static TCellValue Text(const QString& value) {
    TCellValue c(TCellKind::Text);
    c.FText = value;
    return c;
  }
  static TCellValue Integer(qint64 value) {
    TCellValue c(TCellKind::Integer);
    c.FInteger = value;
    return c;
  }
  static TCellValue Float(double value) {
    TCellValue c(TCellKind::Float);
    c.FFloat = value;
    return c;
  }
  static TCellValue DateTime(double value) {
    TCellValue c(TCellKind::DateTime);
    c.FFloat = value;
    return c;
  }
  static TCellValue Boolean(bool value) {
    TCellValue c(TCellKind::Boolean);
    c.FInteger = value ? 1 : 0;
    return c;
  }

  TCellKind Kind() const { return FKind; }
  bool IsEmpty() const { return FKind == TCellKind::Empty; }
  bool IsNumber() const { return FKind == TCellKind::Integer || FKind == TCellKind::Float; }
  // Direct access, valid for the matching kind only.
  const QString& RawText() const { return FText; }
  qint64 RawInteger() const { return FInteger; }
  double RawFloat() const { return FFloat; }
  // Numbers, dates and Booleans as a number; 0 for text and empty cells.
  double AsNumber() const;

  // The value is replaced; the cell's extras stay.
  void Assign(const TCellValue& value);
  quint32 AttributesIndex() const { return FAttributes; }
  void SetAttributesIndex(quint32 index) { FAttributes = index; }

  bool SameValue(const TCellValue& other) const;

private:
  explicit TCellValue(TCellKind kind) : FKind(kind) {}
  TCellKind FKind = TCellKind::Empty;
  quint32 FAttributes = 0;  // 1-based index into the store's extras; 0: none
  union {
    qint64 FInteger = 0;
    double FFloat;
  };
  QString FText;
};

struct TCellAttributes {
  TColor Color = clNone;
  TColor TextColor = clNone;
  unsigned FontStyle = 0;  // TFontStyles
  QString Hint;
  TObjectRef ObjectReference;  // nil once the object is freed
  qint64 Tag = 0;
};

struct TRowInfo {
  int Height = -1;  // -1: the grid's DefaultRowHeight
  bool Visible = true;
  bool Selected = false;
  TObjectRef ObjectReference;
  qint64 Tag = 0;
};

class TGridData {
public:
  int RowCount() const { return int(FRows.size()); }
  int ColumnCount() const { return int(FColumns.size()); }

  void InsertColumn(int index);
  void DeleteColumn(int index);
  void MoveColumn(int from, int to);
  void ClearColumns();

  void ReserveRows(int count);
  void AddRows(int count);
  void InsertRow(int index);
  void DeleteRow(int index);
  void MoveRow(int from, int to);
  void ClearRows();
  // Row i afterwards is row order[i] before; order is a permutation of all rows.
  void Permute(const std::vector<int>& order);

  TCellValue& At(int column, int row) { return FColumns[size_t(column)][size_t(row)]; }
  const TCellValue& At(int column, int row) const { return FColumns[size_t(column)][size_t(row)]; }
  const std::vector<TCellValue>& ColumnCells(int column) const { return FColumns[size_t(column)]; }
  std::vector<TCellValue>& ColumnCells(int column) { return FColumns[size_t(column)]; }
  TRowInfo& Row(int row) { return FRows[size_t(row)]; }
  const TRowInfo& Row(int row) const { return FRows[size_t(row)]; }

  // The cell's extras, made on first use; FindAttributes gives null when it has none.
  TCellAttributes& Attributes(int column, int row);
  const TCellAttributes* FindAttributes(int column, int row) const;

private:
  std::vector<std::vector<TCellValue>> FColumns;
  std::vector<TRowInfo> FRows;
  std::vector<TCellAttributes> FAttributes;
};
