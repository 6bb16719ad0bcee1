// What the benchmarks over the 100,000-row table share: the table of six typed columns they load,
// the median of a run's times and the sqlite3 tool as the peer.
#pragma once

#include "platform/db/SQLiteConnection.h"

#include <QElapsedTimer>
#include <QLatin1Char>
#include <QProcess>
#include <QString>
#include <algorithm>
#include <vector>

namespace {

constexpr int Rows = 100000;
constexpr int Runs = 7;

void MakeTable(TSQLiteConnection& db) {
  db.Execute(QStringLiteral(
      "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, price REAL, made TEXT, qty INTEGER, note TEXT)"));
  db.StartTransaction();
  TParams params;
  for (int i = 1; i <= Rows; ++i) {
    params.SetValue(QStringLiteral("id"), TDbValue::Integer(i));
    params.SetValue(QStringLiteral("name"), TDbValue::Text(QStringLiteral("customer %1").arg(i)));
    params.SetValue(QStringLiteral("price"), TDbValue::Float(i * 1.25));
    params.SetValue(QStringLiteral("made"), TDbValue::Text(QStringLiteral("2024-%1-%2 10:00:00.000")
                                                               .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                                               .arg(1 + i % 28, 2, 10, QLatin1Char('0'))));
    params.SetValue(QStringLiteral("qty"), TDbValue::Integer(i % 1000));
    params.SetValue(QStringLiteral("note"), TDbValue::Text(QStringLiteral("Заметка номер %1").arg(i)));
    db.Execute(QStringLiteral("INSERT INTO t VALUES (:id, :name, :price, :made, :qty, :note)"), &params);
  }
  db.Commit();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The sqlite3 command-line tool writing the statement's rows to /dev/null: its time in ms, or a
// negative time when the tool failed.
double ToolMs(const QString& tool, const QString& file, const QString& sql) {
  QProcess process;
  process.setStandardOutputFile(QStringLiteral("/dev/null"));
  QElapsedTimer timer;
  timer.start();
  process.start(tool, {QStringLiteral("-batch"), file, sql});
  process.waitForFinished(-1);
  const double ms = timer.nsecsElapsed() / 1e6;
  return process.exitCode() == 0 && process.exitStatus() == QProcess::NormalExit ? ms : -1;
}

}  // namespace
