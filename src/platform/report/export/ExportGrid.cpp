// Snapping prepared views to a grid of cells.
#include "platform/report/export/ExportGrid.h"

#include <algorithm>
#include <cmath>

namespace {

// Edges this close together (template pixels) are one edge: views a hair apart in the template
// would otherwise leave columns and rows too thin to hold anything.
constexpr double SnapDistance = 2.0;

QList<double> Snapped(QList<double> edges) {
  std::sort(edges.begin(), edges.end());
  QList<double> out;
  for (double e : edges)
    if (out.isEmpty() || e - out.last() >= SnapDistance) out.append(e);
  return out;
}

int Nearest(const QList<double>& edges, double v) {
  const auto it = std::lower_bound(edges.begin(), edges.end(), v);
  int i = int(it - edges.begin());
  if (i >= edges.size()) return int(edges.size()) - 1;
  if (i > 0 && v - edges[i - 1] < edges[i] - v) --i;
  return i;
}

// Texts, pictures and views that paint themselves take cells; lines and shapes, which mostly lie
// under or between texts, would only take the cells the texts need.
bool InGrid(const TPreparedItem& item) {
  return (item.Kind == pkText || item.Kind == pkPicture || item.Kind == pkCustom) && item.Rect.width() > 0 &&
         item.Rect.height() > 0;
}

}  // namespace

const TExportCell* TExportGrid::CellAt(int row, int col) const {
  const qsizetype at = qsizetype(row) * ColCount() + col;
  if (row < 0 || col < 0 || row >= RowCount() || col >= ColCount()) return nullptr;
  return FStarts[at] >= 0 ? &Cells[FStarts[at]] : nullptr;
}

const TExportCell* TExportGrid::CoveredBy(int row, int col) const {
  const qsizetype at = qsizetype(row) * ColCount() + col;
  if (row < 0 || col < 0 || row >= RowCount() || col >= ColCount()) return nullptr;
  return FCover[at] >= 0 ? &Cells[FCover[at]] : nullptr;
}

TExportGrid BuildExportGrid(const QList<const TPreparedPage*>& pages, bool fromOrigin) {
  TExportGrid grid;
  QList<double> cols, rows;
  struct TPlaced {
    const TPreparedItem* Item;
    double Top, Bottom;
  };
  QList<TPlaced> placed;
  double offset = 0;
  QList<double> pageTops;
  for (const TPreparedPage* page : pages) {
    pageTops.append(offset);
    if (fromOrigin) {
      cols.append(0);
      rows.append(offset);
    }
    for (const TPreparedItem& item : page->Items) {
      if (!InGrid(item)) continue;
      cols << item.Rect.left() << item.Rect.right();
      rows << offset + item.Rect.top() << offset + item.Rect.bottom();
      placed.append({&item, offset + item.Rect.top(), offset + item.Rect.bottom()});
    }
    offset += page->Height;
  }
  grid.ColEdges = Snapped(cols);
  grid.RowEdges = Snapped(rows);
  const int rowCount = grid.RowCount(), colCount = grid.ColCount();
  grid.FStarts.fill(-1, qsizetype(rowCount) * colCount);
  grid.FCover.fill(-1, qsizetype(rowCount) * colCount);
  for (double top : pageTops)
    grid.PageFirstRows.append(rowCount ? std::min(Nearest(grid.RowEdges, top), rowCount - 1) : 0);
  // Top to bottom, left to right: the order a reader takes the texts in.
  std::stable_sort(placed.begin(), placed.end(), [](const TPlaced& a, const TPlaced& b) {
    if (a.Top != b.Top) return a.Top < b.Top;
    return a.Item->Rect.left() < b.Item->Rect.left();
  });
  auto free = [&](int r0, int r1, int c0, int c1) {
    for (int r = r0; r < r1; ++r)
      for (int c = c0; c < c1; ++c)
        if (grid.FCover[qsizetype(r) * colCount + c] >= 0) return false;
    return true;
  };
  for (const TPlaced& p : placed) {
    const int r0 = Nearest(grid.RowEdges, p.Top);
    const int c0 = Nearest(grid.ColEdges, p.Item->Rect.left());
    const int r1 = std::max(r0 + 1, std::min(rowCount, Nearest(grid.RowEdges, p.Bottom)));
    const int c1 = std::max(c0 + 1, std::min(colCount, Nearest(grid.ColEdges, p.Item->Rect.right())));
    if (r0 >= rowCount || c0 >= colCount) continue;
    const QString text = p.Item->Text();
    int start = -1;
    for (int c = c0; c < c1 && start < 0; ++c)
      if (free(r0, r1, c, c1)) start = c;
    if (start < 0) {
      // Nothing of its place is free: its text joins the view in its way.
      TExportCell& owner = grid.Cells[grid.FCover[qsizetype(r0) * colCount + c0]];
      if (!text.isEmpty()) owner.Text += (owner.Text.isEmpty() ? QString() : QStringLiteral("\n")) + text;
      owner.Typed = false;
      continue;
    }
    const int index = int(grid.Cells.size());
    grid.Cells.append({r0, start, r1 - r0, c1 - start, p.Item, text, QPointF(p.Item->Rect.left(), p.Top), true});
    grid.FStarts[qsizetype(r0) * colCount + start] = index;
    for (int r = r0; r < r1; ++r)
      for (int c = start; c < c1; ++c) grid.FCover[qsizetype(r) * colCount + c] = index;
  }
  // Cells in reading order, the position tables following the new indexes.
  QList<int> order(grid.Cells.size());
  for (int i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    const TExportCell &x = grid.Cells[a], &y = grid.Cells[b];
    return x.Row != y.Row ? x.Row < y.Row : x.Col < y.Col;
  });
  QList<int> newIndex(order.size());
  QList<TExportCell> sorted;
  for (int i = 0; i < order.size(); ++i) {
    newIndex[order[i]] = i;
    sorted.append(grid.Cells[order[i]]);
  }
  grid.Cells = std::move(sorted);
  for (int& v : grid.FStarts)
    if (v >= 0) v = newIndex[v];
  for (int& v : grid.FCover)
    if (v >= 0) v = newIndex[v];
  return grid;
}
