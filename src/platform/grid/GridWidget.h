// The grid's Qt side, for GridWidget.cpp only: the frame that is the control's widget, the table
// view with its header (the input line sits in the header's lower part), the footer strip and
// the horizontal scroll bar under it, and the delegate that draws and edits cells by column kind.
#pragma once

#include "platform/grid/NextGrid.h"

#include <QFrame>
#include <QHeaderView>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>

class TGridWidget;

class TGridHeader : public QHeaderView {
public:
  TGridHeader(TGridWidget* parts, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), Parts(parts) {}
  // Captions take the upper part; the input line covers the rest.
  int InputHeight = 0;

protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
  TGridWidget* Parts;
};

// The application's style, with the grid's line colour (a style sheet would override the
// palette that carries the selection colours).
class TGridLineStyle : public QProxyStyle {
public:
  explicit TGridLineStyle(TNextGrid* grid) : Grid(grid) {}
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override;

private:
  TNextGrid* Grid;
};

class TGridView : public QTableView {
public:
  TGridView(TGridWidget* parts, QWidget* parent);

protected:
  void updateGeometries() override;
  void paintEvent(QPaintEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

private:
  TGridWidget* Parts;
};

class TFooterStrip : public QWidget {
public:
  TFooterStrip(TGridWidget* parts, QWidget* parent) : QWidget(parent), Parts(parts) {}

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  TGridWidget* Parts;
};

class TGridDelegate : public QStyledItemDelegate {
public:
  explicit TGridDelegate(TGridWidget* parts) : Parts(parts) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  // Ends the open edit: applied through the model, or dropped.
  void EndEditing(bool apply);
  mutable QPointer<QWidget> Editor;

protected:
  bool eventFilter(QObject* object, QEvent* event) override;

private:
  TGridWidget* Parts;
};

class TGridWidget {
public:
  TGridWidget(TNextGrid* grid, QWidget* parent);
  TNextGrid* Grid;
  // Made in this order; the view calls back while it is being set up, before the later parts.
  QFrame* Frame = nullptr;
  TGridView* View = nullptr;
  TGridHeader* Header = nullptr;
  TGridDelegate* Delegate = nullptr;
  QWidget* Input = nullptr;
  TFooterStrip* Footer = nullptr;
  QScrollBar* HBar = nullptr;
  // FixedCols: a second view over the rows' left part showing the fixed columns, which stay while
  // the others scroll under it.
  QTableView* Fixed = nullptr;
  TGridHeader* FixedHeader = nullptr;
  QList<QWidget*> InputEditors;  // one per column, in column order
  int Applying = 0;              // >0 while the model writes into the widgets
  bool RowsHidden = false;       // the view hides rows

  void Apply(TGridAspect aspect);
  // Places the view, the footer strip and the scroll bar in the frame, the input editors in the
  // header, the footer's sections under the columns.
  void Layout();
  void PlaceInputEditors();
  void PlaceFixed();
  // Where column c starts in the viewport's coordinates: fixed columns do not scroll.
  int SectionX(int c) const;
  bool IsFixed(int c) const { return c < Grid->FixedCols(); }
  // The views that show rows: the main one, and the fixed columns' one.
  QList<QTableView*> Views() const;
  void RebuildInput();
  // Rows whose records were written directly (heights, visibility, selection) show from here.
  void ApplyRowRecords();
  void SyncSelectionToView();
  void SyncSelectionFromView();
  bool IsInputEditor(const QObject* object) const;
};
