// The grid component's costs, each in one run: loading a 100,000-row, 6-column result set into
// a shown grid beside the sqlite3 command-line tool writing the same rows to /dev/null (target at
// most 1.0 times the tool; the same with the statement run first is printed for the record);
// scrolling one page and repainting at 1,000 and at 100,000 rows (the
// cost must not grow with the rows); footer sums of 100,000 rows after one cell change (< 10 ms).
#include "../BenchRows.h"
#include "platform/db/SQLiteConnection.h"
#include "platform/grid/NextGrid.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/WidgetBridge.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// A shown form with a grid of the six typed columns.
struct TShownGrid {
  TShownGrid() {
    Form = new TForm(nullptr);
    Form->SetBounds(0, 0, 900, 600);
    Grid = new TNextGrid(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 880, 580);
    Grid->SetOptions(Grid->Options() | goFooter);
    Grid->Columns()->Add(ckNumber, QStringLiteral("Id"));
    Grid->Columns()->Add(ckText, QStringLiteral("Name"));
    auto* price = static_cast<TNxNumberColumn*>(Grid->Columns()->Add(ckNumber, QStringLiteral("Price")));
    price->SetFormatMask(QStringLiteral("#,##0.00"));
    Grid->Columns()->Add(ckDate, QStringLiteral("Made"));
    Grid->Columns()->Add(ckNumber, QStringLiteral("Qty"));
    Grid->Columns()->Add(ckText, QStringLiteral("Note"));
    for (int c : {2, 4}) Grid->Columns()->Item(c)->Footer()->SetFormulaKind(fkSum);
    Form->Show();
    QApplication::processEvents();
    View = WidgetOf(Grid)->findChild<QTableView*>();
  }
  ~TShownGrid() { delete Form; }
  // Paints the whole grid now (header, rows, footer) into an image, so every cell is drawn
  // whatever the platform does with the window.
  void Paint() { Picture = WidgetOf(Grid)->grab(); }
  QPixmap Picture;
  TForm* Form;
  TNextGrid* Grid;
  QTableView* View;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
  if (tool.isEmpty()) {
    std::fprintf(stderr, "grid: the sqlite3 command-line tool is missing\n");
    return 1;
  }
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("bench.db"));
  const QString sql = QStringLiteral("SELECT id, name, price, made, qty, note FROM t");
  std::unique_ptr<TDataSet> rows;
  {
    TSQLiteConnection db(file);
    MakeTable(db);
    rows = db.Query(sql);
  }
  bool ok = true;

  // 1. Loading and showing, beside the tool.
  {
    TShownGrid shown;
    std::vector<double> ours, withQuery, peer;
    double checksum = 0;
    for (int run = 0; run < Runs; ++run) {
      shown.Grid->ClearRows();
      shown.Paint();
      QElapsedTimer timer;
      timer.start();
      shown.Grid->LoadFromDataSet(*rows, {0, 1, 2, 3, 4, 5});
      shown.Paint();
      ours.push_back(timer.nsecsElapsed() / 1e6);
      checksum += shown.Grid->FooterValue(4);

      // For the record: the same with the statement run first, as a grid's refresh does.
      shown.Grid->ClearRows();
      shown.Paint();
      timer.restart();
      {
        TSQLiteConnection db(file);
        auto fresh = db.Query(sql);
        shown.Grid->LoadFromDataSet(*fresh, {0, 1, 2, 3, 4, 5});
        shown.Paint();
        withQuery.push_back(timer.nsecsElapsed() / 1e6);
      }

      peer.push_back(ToolMs(tool, file, sql));
      if (peer.back() < 0) {
        std::fprintf(stderr, "grid: sqlite3 failed\n");
        return 1;
      }
    }
    const double oursMs = Median(ours), peerMs = Median(peer), ratio = oursMs / peerMs;
    std::printf(
        "grid load: %d rows x 6 typed columns from a result set into a shown grid %.1f ms, "
        "sqlite3 to /dev/null %.1f ms, ratio %.2f (target <= 1.0) [checksum %.0f]\n",
        Rows, oursMs, peerMs, ratio, checksum);
    std::printf(
        "grid load with the query: opening the file, running the statement, loading and showing "
        "%.1f ms, ratio %.2f to the tool\n",
        Median(withQuery), Median(withQuery) / peerMs);
    ok = ok && ratio <= 1.0;
  }

  // 2. One page down and a repaint, at 1,000 and at 100,000 rows.
  double pageMs[2] = {0, 0};
  {
    TShownGrid shown;
    const int counts[2] = {1000, Rows};
    for (int i = 0; i < 2; ++i) {
      shown.Grid->LoadFromDataSet(*rows, {0, 1, 2, 3, 4, 5});
      shown.Grid->BeginUpdate();
      shown.Grid->SetRowCount(counts[i]);
      shown.Grid->EndUpdate();
      shown.Paint();
      QScrollBar* bar = shown.View->verticalScrollBar();
      std::vector<double> times;
      for (int run = 0; run < Runs; ++run) {
        constexpr int Pages = 40;
        QElapsedTimer timer;
        timer.start();
        for (int p = 0; p < Pages; ++p) {
          const int next = bar->value() + bar->pageStep();
          bar->setValue(next > bar->maximum() ? 0 : next);
          shown.Paint();
        }
        times.push_back(timer.nsecsElapsed() / 1e6 / Pages);
      }
      pageMs[i] = Median(times);
    }
    const double ratio = pageMs[1] / pageMs[0];
    std::printf(
        "grid scroll: one page down and a repaint: %.3f ms at 1,000 rows, %.3f ms at 100,000 rows, "
        "ratio %.2f (target: no growth, <= 1.3)\n",
        pageMs[0], pageMs[1], ratio);
    ok = ok && ratio <= 1.3;
  }

  // 3. Footer sums after one cell change.
  {
    TShownGrid shown;
    shown.Grid->LoadFromDataSet(*rows, {0, 1, 2, 3, 4, 5});
    shown.Grid->CalculateFooter();
    shown.Paint();
    std::vector<double> times;
    double checksum = 0;
    for (int run = 0; run < 51; ++run) {
      QElapsedTimer timer;
      timer.start();
      shown.Grid->SetCell(4, run * 17, TCellValue::Integer(run));
      checksum += shown.Grid->FooterValue(4) + shown.Grid->FooterValue(2);
      times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::vector<double> full;
    for (int run = 0; run < 21; ++run) {
      QElapsedTimer timer;
      timer.start();
      shown.Grid->SetCell(2, run * 31, TCellValue::Float(run));
      shown.Grid->CalculateFooter();
      shown.Paint();
      full.push_back(timer.nsecsElapsed() / 1e6);
    }
    const double ms = Median(times), fullMs = Median(full);
    std::printf(
        "grid footer: sums of %d rows after one cell change %.3f ms; every footer recalculated and the "
        "grid repainted %.3f ms (target < 10 ms) [checksum %.0f]\n",
        Rows, ms, fullMs, checksum);
    ok = ok && ms < 10 && fullMs < 10;
  }
  // 4. For the record: sorting 100,000 rows by a text, a number and a date column.
  {
    TShownGrid shown;
    shown.Grid->LoadFromDataSet(*rows, {0, 1, 2, 3, 4, 5});
    for (int c : {5, 2, 3}) {
      QElapsedTimer timer;
      timer.start();
      shown.Grid->SortColumn(shown.Grid->Columns()->Item(c), false);
      shown.Paint();
      std::printf("grid sort: %d rows by the %s column and a repaint %.1f ms\n", Rows,
                  qPrintable(shown.Grid->Columns()->Item(c)->Header()->Caption()), timer.nsecsElapsed() / 1e6);
    }
  }
  return ok ? 0 : 1;
}
