// Start-up to the first shown window, each program started as its own process in the same run:
// the runtime on the empty example against a minimal Qt Widgets program, and the runtime on a
// generated application of fifty forms of forty controls against a Qt program that creates the
// same windows and widgets; prints both ratios.
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "AppShape.h"

namespace {

std::map<std::string, std::vector<double>> Samples;
// A copy of the empty example, so the runs may write their database and settings next to it.
QString AppFolder;
// The generated fifty-form application.
QString LargeAppFolder;

// Writes forms.xml and tables.ini of the large application: every form a record form of its own
// table, its controls in rows, each edit, memo, check box and date bound to a field.
void WriteLargeApp(const QString& folder) {
  QString forms = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<main>\n");
  QString tables;
  for (int f = 0; f < BenchForms; ++f) {
    const QString table = QStringLiteral("table%1").arg(f);
    tables += QStringLiteral("[%1]\n-name=TEXT\n_note=TEXT\n_flag=BOOLEAN\n_day=DATE\n").arg(table);
    forms += QStringLiteral("  <frmForm%1 Caption=\"Form %1\" Width=\"640\" Height=\"480\">\n").arg(f);
    int n = 0;
    for (const auto& [element, count] : BenchFormControls) {
      for (int i = 0; i < count; ++i, ++n) {
        const QString e = QString::fromLatin1(element);
        QString extra;
        if (e == QLatin1String("TdbEdit")) extra = QStringLiteral(" dbTable=\"%1\" dbField=\"name\"").arg(table);
        else if (e == QLatin1String("TdbMemo")) extra = QStringLiteral(" dbTable=\"%1\" dbField=\"note\"").arg(table);
        else if (e == QLatin1String("TdbCheckBox"))
          extra = QStringLiteral(" dbTable=\"%1\" dbField=\"flag\"").arg(table);
        else if (e == QLatin1String("TdbDateTimePicker"))
          extra = QStringLiteral(" dbTable=\"%1\" dbField=\"day\"").arg(table);
        else if (e == QLatin1String("TdbComboBox"))
          extra = QStringLiteral(" dbForeignKey=\"%1.id_table0\" dbField=\"name\"").arg(table);
        else if (e == QLatin1String("TdbStringGrid"))
          extra =
              QStringLiteral(" dbGeneralTable=\"%1\" dbListFields=\"%1.name\" dbListFieldsNames=\"Name\"").arg(table);
        else extra = QStringLiteral(" Caption=\"%1 %2\"").arg(e.mid(3)).arg(i);
        forms += QStringLiteral(
                     "    <%1 Name=\"c%2\" Left=\"8\" Top=\"%3\" Width=\"150\" Height=\"21\" TabOrder=\"%2\" "
                     "TabStop=\"True\"%4/>\n")
                     .arg(e)
                     .arg(n)
                     .arg(n * 11)
                     .arg(extra);
      }
    }
    forms += QStringLiteral("  </frmForm%1>\n").arg(f);
  }
  forms += QStringLiteral("</main>\n");
  QFile formsFile(folder + QStringLiteral("/forms.xml"));
  QFile tablesFile(folder + QStringLiteral("/tables.ini"));
  if (formsFile.open(QIODevice::WriteOnly)) formsFile.write(forms.toUtf8());
  if (tablesFile.open(QIODevice::WriteOnly)) tablesFile.write(tables.toUtf8());
}

QString BenchDir() { return QCoreApplication::applicationDirPath(); }

void Launch(benchmark::State& state, const char* key, const QString& program, const QStringList& arguments) {
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
      state.SkipWithError("the program did not start and end cleanly");
      return;
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    state.SetIterationTime(seconds);
    Samples[key].push_back(seconds);
  }
}

void BM_QtWindow(benchmark::State& state) {
  Launch(state, "peer", BenchDir() + QStringLiteral("/kelvat_bench_startup_peer"), {});
}

void BM_KelvatEmptyExample(benchmark::State& state) {
  Launch(state, "kelvat", BenchDir() + QStringLiteral("/kelvat_bench_startup_probe"), {AppFolder});
}

void BM_QtWidgets50Forms(benchmark::State& state) {
  Launch(state, "widgets peer", BenchDir() + QStringLiteral("/kelvat_bench_startup_widgets_peer"), {});
}

void BM_Kelvat50Forms(benchmark::State& state) {
  Launch(state, "kelvat large", BenchDir() + QStringLiteral("/kelvat_bench_startup_probe"), {LargeAppFolder});
}

BENCHMARK(BM_QtWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_KelvatEmptyExample)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_QtWidgets50Forms)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Kelvat50Forms)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QTemporaryDir app;
  const QDir example(QStringLiteral(KELVAT_SOURCE_DIR "/examples/empty"));
  for (const QString& file : example.entryList(QDir::Files)) QFile::copy(example.filePath(file), app.filePath(file));
  AppFolder = app.path();
  QTemporaryDir largeApp;
  LargeAppFolder = largeApp.path();
  WriteLargeApp(LargeAppFolder);
  // The first start of an application creates its database; the runs measure the starts after it.
  QProcess::execute(BenchDir() + QStringLiteral("/kelvat_bench_startup_probe"), {AppFolder});
  QProcess::execute(BenchDir() + QStringLiteral("/kelvat_bench_startup_probe"), {LargeAppFolder});
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const double peer = Median(Samples["peer"]);
  const double kelvat = Median(Samples["kelvat"]);
  const double widgets = Median(Samples["widgets peer"]);
  const double large = Median(Samples["kelvat large"]);
  if (peer <= 0 || kelvat <= 0 || widgets <= 0 || large <= 0) return 1;
  std::printf("start-up to first window: kelvat %.1f ms, Qt window %.1f ms, ratio %.2f (target < 2)\n", kelvat * 1000,
              peer * 1000, kelvat / peer);
  std::printf("start-up of %d forms of 40 controls: kelvat %.1f ms, Qt widgets %.1f ms, ratio %.2f (target <= 1.5)\n",
              BenchForms, large * 1000, widgets * 1000, large / widgets);
  return 0;
}
