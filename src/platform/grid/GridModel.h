// The Qt model over a grid's cells: what the view shows, with the grid itself as the store. A
// change of one cell signals that cell; a load or a sort is one reset.
#pragma once

#include <QAbstractTableModel>

#include "platform/vcl/Controls.h"

class TNextGrid;

// A column's alignment as Qt's, vertically centred.
Qt::Alignment ToQtAlignment(TAlignment a);

class TGridModel : public QAbstractTableModel {
public:
  explicit TGridModel(TNextGrid* grid) : FGrid(grid) {}

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // An edit from the view goes through the grid's accept event.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  // The grid tells its model what changed.
  void CellsChanged(int column, int firstRow, int lastRow);
  void RowsChanged(int firstRow, int lastRow);
  void HeaderChanged(int firstColumn, int lastColumn);
  void BeginReset() { beginResetModel(); }
  void EndReset() { endResetModel(); }
  void BeginInsertRows(int first, int last) { beginInsertRows(QModelIndex(), first, last); }
  void EndInsertRows() { endInsertRows(); }
  void BeginRemoveRows(int first, int last) { beginRemoveRows(QModelIndex(), first, last); }
  void EndRemoveRows() { endRemoveRows(); }
  bool BeginMoveRow(int from, int to) {
    return beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
  }
  void EndMoveRow() { endMoveRows(); }

private:
  QVariant CellData(const QModelIndex& index, int role) const;
  TNextGrid* FGrid;
};
