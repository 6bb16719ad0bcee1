// Reading a 100,000-row, 6-column query into a result set, beside the sqlite3 command-line tool
// writing the same rows to /dev/null, in the same run and on the same file. Prints both medians and
// their ratio; the target is at most 1.5 times the tool.
#include "../BenchRows.h"
#include "platform/db/SQLiteConnection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
  if (tool.isEmpty()) {
    std::fprintf(stderr, "db_read: the sqlite3 command-line tool is missing\n");
    return 1;
  }
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("bench.db"));
  const QString sql = QStringLiteral("SELECT id, name, price, made, qty, note FROM t");
  {
    TSQLiteConnection db(file);
    MakeTable(db);
  }

  std::vector<double> ours, peer;
  qint64 checksum = 0;
  for (int run = 0; run < Runs; ++run) {
    QElapsedTimer timer;
    timer.start();
    // Opening belongs to both sides: the tool opens the file on every run too. Freeing the
    // result set afterwards is not reading, and the tool frees nothing.
    TSQLiteConnection db(file);
    auto rows = db.Query(sql);
    ours.push_back(timer.nsecsElapsed() / 1e6);
    checksum += rows->RecordCount() + rows->Value(Rows - 1, 4).RawInteger();
    rows.reset();

    const double toolMs = ToolMs(tool, file, sql);
    if (toolMs < 0) {
      std::fprintf(stderr, "db_read: sqlite3 failed\n");
      return 1;
    }
    peer.push_back(toolMs);
  }
  const double oursMs = Median(ours), peerMs = Median(peer);
  const double ratio = oursMs / peerMs;
  std::printf(
      "db_read: %d rows x 6 columns: result set %.1f ms, sqlite3 to /dev/null %.1f ms, "
      "ratio %.2f (target <= 1.5) [checksum %lld]\n",
      Rows, oursMs, peerMs, ratio, static_cast<long long>(checksum));
  return ratio <= 1.5 ? 0 : 1;
}
