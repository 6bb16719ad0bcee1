// The record grid's plain load: 100,000 rows of six typed columns through dbSQLExecute (the
// statement run, the columns typed from the result, the rows, the hidden id column, footers and
// widths) into a shown grid, beside the sqlite3 command-line tool writing the same rows to
// /dev/null in the same run. Target: at most 1.5 times the tool.
#include "../BenchRows.h"
#include "data/DatabaseGlobals.h"
#include "forms/TdbStringGridEx.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/WidgetBridge.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
  if (tool.isEmpty()) {
    std::fprintf(stderr, "record grid: the sqlite3 command-line tool is missing\n");
    return 1;
  }
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("bench.db"));
  const QString sql = QStringLiteral("SELECT id, name, price, made, qty, note FROM t");
  {
    TSQLiteConnection db(file);
    MakeTable(db);
  }
  TSQLiteConnection db(file);
  SetDatabaseConnections(&db, nullptr);
  SetDialect(false);

  auto* form = new TForm(nullptr);
  form->SetName(QStringLiteral("frmBench"));
  form->SetBounds(0, 0, 900, 600);
  auto* grid = new TdbStringGridEx(form);
  grid->SetName(QStringLiteral("grdBench"));
  grid->SetParent(form);
  grid->SetBounds(0, 0, 880, 580);
  grid->FSQL = sql;
  grid->FListFieldsNames = QStringLiteral("Id,Name,Price,Made,Qty,Note");
  grid->FListFooters = QStringLiteral("None:^,None:^,Sum:^,None:^,Sum:^,None:^");
  form->Show();
  QApplication::processEvents();
  grid->dbSQLExecute();  // the first load sets up what every later one reuses

  std::vector<double> ours, peer;
  double checksum = 0;
  for (int run = 0; run < Runs; ++run) {
    grid->dbClear();
    WidgetOf(grid)->grab();
    QElapsedTimer timer;
    timer.start();
    grid->dbSQLExecute();
    WidgetOf(grid)->grab();
    ours.push_back(timer.nsecsElapsed() / 1e6);
    checksum += grid->FooterValue(4) + grid->dbIndexToID(grid->RowCount() - 1);
    peer.push_back(ToolMs(tool, file, sql));
    if (peer.back() < 0) {
      std::fprintf(stderr, "record grid: sqlite3 failed\n");
      return 1;
    }
  }
  const double oursMs = Median(ours), peerMs = Median(peer), ratio = oursMs / peerMs;
  std::printf(
      "record grid load: %d rows x 6 typed columns through dbSQLExecute into a shown grid %.1f ms, "
      "sqlite3 to /dev/null %.1f ms, ratio %.2f (target <= 1.5) [checksum %.0f]\n",
      Rows, oursMs, peerMs, ratio, checksum);
  delete form;
  SetDatabaseConnections(nullptr, nullptr);
  return ratio <= 1.5 ? 0 : 1;
}
