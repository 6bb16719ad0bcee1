// Helpers of the report tests: an application object for fonts, SQLite tables of test rows, and
// the PDF tools of poppler (page count, text in reading order, word positions).
#pragma once

#include "platform/db/DataSet.h"
#include "platform/db/SQLiteConnection.h"
#include "platform/report/Report.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>

inline void EnsureApplication() {
  static int argc = 1;
  static char name[] = "kelvat_report_test";
  static char* argv[] = {name, nullptr};
  if (!qApp) new QApplication(argc, argv);
}

inline QString FixturePath(const QString& name) { return QStringLiteral(KELVAT_FIXTURES "/report/") + name; }

// A poppler tool's standard output; the test fails when the tool does not run.
inline QString RunTool(const QString& tool, const QStringList& args) {
  QProcess p;
  p.start(tool, args);
  EXPECT_TRUE(p.waitForFinished(60000)) << tool.toStdString();
  EXPECT_EQ(p.exitCode(), 0) << tool.toStdString() << ": " << p.readAllStandardError().toStdString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The PDF's text page by page (pdftotext puts a form feed after each page).
inline QStringList PdfPages(const QString& pdf) {
  QStringList pages = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                          .split(QLatin1Char('\f'));
  if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
  return pages;
}

// True when every text appears in order in haystack.
inline ::testing::AssertionResult InOrder(const QString& haystack, const QStringList& texts) {
  qsizetype at = 0;
  for (const QString& t : texts) {
    const qsizetype found = haystack.indexOf(t, at);
    if (found < 0)
      return ::testing::AssertionFailure() << "\"" << t.toStdString() << "\" missing after offset " << at << " in:\n"
                                           << haystack.toStdString();
    at = found + t.size();
  }
  return ::testing::AssertionSuccess();
}

struct TWordBox {
  QString Word;
  double XMin = 0, YMin = 0, XMax = 0, YMax = 0;  // points from the page's top-left corner
};

// The words of one page (1-based) with their boxes, from pdftotext -bbox.
inline QList<TWordBox> PdfWords(const QString& pdf, int page) {
  const QString html =
      RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                            QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
  static const QRegularExpression word(QStringLiteral(
      "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
  QList<TWordBox> words;
  for (auto it = word.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    words.append({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                  m.captured(4).toDouble()});
  }
  return words;
}

inline const TWordBox* FindWord(const QList<TWordBox>& words, const QString& text) {
  for (const TWordBox& w : words)
    if (w.Word == text) return &w;
  return nullptr;
}

// Template pixels (96 DPI) as PDF points.
inline double Points(double pixels) { return pixels * 72.0 / 96.0; }

// A report over the rows of a test database: the statements fill an SQLite file of the test, and
// the query's rows are the report's data set "Report".
class TReportTest : public ::testing::Test {
protected:
  void OpenRows(const QStringList& statements, const QString& query) {
    EnsureApplication();
    Db.SetDatabase(Dir.filePath(QStringLiteral("test.db")));
    Db.SetFailIfMissing(false);
    Db.Open();
    for (const QString& sql : statements) Db.Execute(sql);
    Rows = Db.Query(query);
    Report = new TfrxReport(&Owner);
    auto* ds = new TfrxDBDataset(&Owner);
    ds->SetUserName(QStringLiteral("Report"));
    ds->SetDataSet(Rows.get());
    Report->DataSets().Add(ds);
  }

  QTemporaryDir Dir;
  TSQLiteConnection Db;
  std::unique_ptr<TDataSet> Rows;
  TComponent Owner{nullptr};
  TfrxReport* Report = nullptr;
};
