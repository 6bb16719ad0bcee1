// The cell grid that the table-shaped exports (spreadsheet, OpenDocument spreadsheet and text, rich
// text) lay a report out on: every edge of every text or picture view becomes a column or row boundary, edges
// closer than a snap distance share one, and each view takes the cells between its edges, merged
// when it spans several. Views that would land on cells already taken keep the free cells to the
// right of them, or else join their text to the cell in their way, so no text is lost.
#pragma once

#include "platform/report/PreparedPages.h"

#include <QList>
#include <QPointF>
#include <QString>

struct TExportCell {
  int Row = 0, Col = 0, RowSpan = 1, ColSpan = 1;
  const TPreparedItem* Item = nullptr;  // the view the cell shows (fonts, frame, fill, value)
  QString Text;                         // its lines joined by line breaks
  QPointF Origin;                       // the view's top-left corner on the grid (a picture's place)
  bool Typed = true;                    // false once another view's text joined it
};

struct TExportGrid {
  QList<double> ColEdges, RowEdges;  // template pixels; column c runs from ColEdges[c] to [c + 1]
  QList<TExportCell> Cells;          // by row, then column
  QList<int> PageFirstRows;          // the first row of each page
  int RowCount() const { return RowEdges.size() > 1 ? int(RowEdges.size()) - 1 : 0; }
  int ColCount() const { return ColEdges.size() > 1 ? int(ColEdges.size()) - 1 : 0; }
  double ColWidth(int c) const { return ColEdges[c + 1] - ColEdges[c]; }
  double RowHeight(int r) const { return RowEdges[r + 1] - RowEdges[r]; }
  // The cell that starts at (row, col); null when none does. CoveredBy: the cell whose span holds
  // (row, col), null when the position is empty.
  const TExportCell* CellAt(int row, int col) const;
  const TExportCell* CoveredBy(int row, int col) const;

  QList<int> FStarts, FCover;  // per position: index into Cells or -1
};

// The text and picture views of the pages stacked one under the other (each page's rows after the last
// one's), on one set of columns. With fromOrigin the grid starts at the pages' corner instead of
// at the first view.
TExportGrid BuildExportGrid(const QList<const TPreparedPage*>& pages, bool fromOrigin = false);
