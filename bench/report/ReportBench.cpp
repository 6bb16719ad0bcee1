// The report engine on the list template (page header and footer with "Page N of M", so two
// passes, a total and a per-page sum) at 200 and 10,000 rows: the time to prepare, the time to
// write the PDF, and the time per page. The peer draws the same rows' texts at the same places
// straight into a PDF with QPainter, in the same run; the ratio is the engine's whole time
// (prepare and write) over the peer's. The workbook export of the same prepared pages is measured
// beside a libxlsxwriter loop writing the same rows' cells (a number, a text, a formatted number)
// with no layout at all: the ratio is what snapping the views to cells and typing them costs.
#include "platform/db/DataSet.h"
#include "platform/db/SQLiteConnection.h"
#include "platform/report/Report.h"
#include "platform/report/export/ReportExports.h"

#include <xlsxwriter.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Runs = 5;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The peer: each row's three texts at the template's places, a new page every 81 rows.
void PeerPdf(const QString& path, TDataSet& rows) {
  QPdfWriter writer(path);
  writer.setResolution(300);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter p(&writer);
  const double s = 300 / 96.0, margin = 10 * 96 / 25.4;
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(7);
  p.setFont(font);
  int onPage = 0, page = 1;
  for (rows.First(); !rows.Eof(); rows.Next()) {
    if (onPage == 81) {
      writer.newPage();
      onPage = 0;
      ++page;
    }
    const double y = (margin + 50 + onPage * 12 + 10) * s;
    p.drawText(QPointF((margin + 2) * s, y), rows.Fields(0).AsString());
    p.drawText(QPointF((margin + 62) * s, y), rows.Fields(1).AsString());
    p.drawText(QPointF((margin + 600) * s, y), QString::number(rows.Fields(2).AsFloat(), 'f', 2));
    if (onPage == 0) p.drawText(QPointF((margin + 600) * s, 1060 * s), QStringLiteral("Page %1").arg(page));
    ++onPage;
  }
}

// The workbook peer: each row's three cells in place, one row a line.
void PeerWorkbook(const QString& path, TDataSet& rows) {
  lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
  lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
  lxw_format* amount = workbook_add_format(book);
  format_set_num_format(amount, "0.00");
  lxw_row_t r = 0;
  for (rows.First(); !rows.Eof(); rows.Next(), ++r) {
    worksheet_write_number(sheet, r, 0, rows.Fields(0).AsFloat(), nullptr);
    worksheet_write_string(sheet, r, 1, rows.Fields(1).AsString().toUtf8().constData(), nullptr);
    worksheet_write_number(sheet, r, 2, rows.Fields(2).AsFloat(), amount);
  }
  workbook_close(book);
}

void Measure(TSQLiteConnection& db, int count, const QString& folder) {
  db.Execute(QStringLiteral("DROP TABLE IF EXISTS customers"));
  db.Execute(QStringLiteral("CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT, amount REAL)"));
  db.Execute(QStringLiteral("BEGIN"));
  for (int i = 1; i <= count; ++i)
    db.Execute(QStringLiteral("INSERT INTO customers VALUES (%1, 'Customer %1', %2)").arg(i).arg(i * 1.5));
  db.Execute(QStringLiteral("COMMIT"));
  std::unique_ptr<TDataSet> rows = db.Query(QStringLiteral("SELECT id, name, amount FROM customers ORDER BY id"));
  TComponent owner(nullptr);
  auto* report = new TfrxReport(&owner);
  auto* ds = new TfrxDBDataset(&owner);
  ds->SetUserName(QStringLiteral("Report"));
  ds->SetDataSet(rows.get());
  report->DataSets().Add(ds);
  if (!report->LoadFromFile(QStringLiteral(KELVAT_FIXTURES "/report/list.fr3"))) {
    std::fprintf(stderr, "report: cannot read list.fr3\n");
    std::exit(1);
  }
  TfrxPDFExport pdf(nullptr);
  pdf.SetShowDialog(false);
  pdf.SetFileName(folder + QStringLiteral("/engine.pdf"));
  TfrxXLSExport xls(nullptr);
  xls.SetShowDialog(false);
  xls.SetFileName(folder + QStringLiteral("/engine.xlsx"));
  std::vector<double> prepare, write, peer, workbook, workbookPeer;
  int pages = 0;
  for (int run = 0; run < Runs; ++run) {
    // The two sides take turns, so a change of the machine's load moves both.
    QElapsedTimer t;
    t.start();
    if (!report->PrepareReport()) {
      std::fprintf(stderr, "report: %s\n", qPrintable(report->ErrorText()));
      std::exit(1);
    }
    prepare.push_back(t.nsecsElapsed() / 1e6);
    t.restart();
    report->Export(&pdf);
    write.push_back(t.nsecsElapsed() / 1e6);
    pages = report->PreparedPages().Count();
    t.restart();
    PeerPdf(folder + QStringLiteral("/peer.pdf"), *rows);
    peer.push_back(t.nsecsElapsed() / 1e6);
    t.restart();
    report->Export(&xls);
    workbook.push_back(t.nsecsElapsed() / 1e6);
    t.restart();
    PeerWorkbook(folder + QStringLiteral("/peer.xlsx"), *rows);
    workbookPeer.push_back(t.nsecsElapsed() / 1e6);
  }
  const double p = Median(prepare), w = Median(write), q = Median(peer);
  std::printf(
      "%6d rows, %4d pages: prepare %8.1f ms, PDF %8.1f ms, together %8.1f ms, %6.2f ms per page;"
      " peer %8.1f ms; ratio %.2f\n",
      count, pages, p, w, p + w, (p + w) / pages, q, (p + w) / q);
  const double x = Median(workbook), y = Median(workbookPeer);
  std::printf("%6d rows, %4d pages: workbook export %8.1f ms; peer %8.1f ms; ratio %.2f\n", count, pages, x, y, x / y);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QTemporaryDir dir;
  TSQLiteConnection db(dir.filePath(QStringLiteral("bench.db")));
  db.SetFailIfMissing(false);
  db.Open();
  Measure(db, 200, dir.path());
  Measure(db, 10000, dir.path());
  return 0;
}
