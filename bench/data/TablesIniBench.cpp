// tables.ini of a large application (10,000 tables of five fields) read at start-up and asked, table
// by table, whether it is a dictionary, whether its name field is required and how its amount is
// shown: the table definitions and their option look-ups against QSettings reading the same file
// and the same keys, in the same run. The file is touched before every pass, so that neither side
// answers from what it parsed the pass before; prints the ratio.
#include "RatioReporter.h"
#include "data/TableDefinitions.h"
#include "data/TableOptions.h"

#include <QDateTime>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace {

constexpr int Tables = 10000;

QTemporaryDir& Folder() {
  static QTemporaryDir folder;
  return folder;
}

QString TablesIni() {
  static const QString path = [] {
    const QString file = Folder().filePath(QStringLiteral("tables.ini"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly)) return QString();
    for (int t = 0; t < Tables; ++t)
      out.write(QStringLiteral("[table%1]\r\nisdictionary=%2\r\n-name=TEXT\r\n_amount=CURRENCY\r\n"
                               "_born=DATE\r\n>id_table%3=table%3\r\n_notes=TEXT\r\n@3amount=2\r\n\r\n")
                    .arg(t)
                    .arg(t % 7 == 0 ? 1 : 0)
                    .arg((t + 1) % Tables)
                    .toUtf8());
    return file;
  }();
  return path;
}

void Touch(const QString& path, int pass) {
  QFile file(path);
  file.open(QIODevice::ReadWrite);
  file.setFileTime(QDateTime::currentDateTime().addSecs(pass), QFileDevice::FileModificationTime);
}

void Runtime_ReadAndAsk(benchmark::State& state) {
  const QString path = TablesIni();
  int pass = 0, dictionaries = 0;
  for (auto _ : state) {
    Touch(path, ++pass);
    LoadTablesIni(path);
    for (int t = 0; t < Tables; ++t) {
      const QString table = QStringLiteral("table%1").arg(t);
      dictionaries += IsDictionary(table);
      benchmark::DoNotOptimize(IsNotNullField(table, QStringLiteral("name")));
      benchmark::DoNotOptimize(GetFieldDisplayFormat(table, QStringLiteral("amount")));
    }
  }
  FreeTableDefinitions();
  benchmark::DoNotOptimize(dictionaries);
}

void Peer_ReadAndAsk(benchmark::State& state) {
  const QString path = TablesIni();
  int pass = 0, dictionaries = 0;
  for (auto _ : state) {
    Touch(path, ++pass);
    QSettings ini(path, QSettings::IniFormat);
    for (int t = 0; t < Tables; ++t) {
      const QString table = QStringLiteral("table%1/").arg(t);
      dictionaries += ini.value(table + QStringLiteral("isdictionary"), 0).toInt() != 0;
      benchmark::DoNotOptimize(ini.contains(table + QStringLiteral("-name")) ||
                               ini.contains(table + QStringLiteral("~name")) ||
                               ini.contains(table + QStringLiteral("+name")));
      benchmark::DoNotOptimize(ini.value(table + QStringLiteral("@3amount"), 2).toInt());
    }
  }
  benchmark::DoNotOptimize(dictionaries);
}

BENCHMARK(Runtime_ReadAndAsk)->Unit(benchmark::kMillisecond);
BENCHMARK(Peer_ReadAndAsk)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunPairedBenchmarks(argc, argv); }
