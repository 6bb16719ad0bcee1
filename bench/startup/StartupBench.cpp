// Start-up to the first shown window: the runtime on the empty example against a minimal Qt
// Widgets program, each started as its own process in the same run; prints the ratio.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

std::map<std::string, std::vector<double>> Samples;
// A copy of the empty example, so the runs may write their database and settings next to it.
QString AppFolder;

QString BenchDir() {
  return QCoreApplication::applicationDirPath();
}

void Launch(benchmark::State& state, const char* key, const QString& program,
            const QStringList& arguments) {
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
  Launch(state, "kelvat", BenchDir() + QStringLiteral("/kelvat_bench_startup_probe"),
         {AppFolder});
}

BENCHMARK(BM_QtWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_KelvatEmptyExample)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QTemporaryDir app;
  const QDir example(QStringLiteral(KELVAT_SOURCE_DIR "/examples/empty"));
  for (const QString& file : example.entryList(QDir::Files))
    QFile::copy(example.filePath(file), app.filePath(file));
  AppFolder = app.path();
  // The first start of an application creates its database; the runs measure the starts after it.
  QProcess::execute(BenchDir() + QStringLiteral("/kelvat_bench_startup_probe"), {AppFolder});
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const double peer = Median(Samples["peer"]);
  const double kelvat = Median(Samples["kelvat"]);
  if (peer <= 0 || kelvat <= 0) return 1;
  std::printf("start-up to first window: kelvat %.1f ms, Qt window %.1f ms, ratio %.2f (target < 2)\n",
              kelvat * 1000, peer * 1000, kelvat / peer);
  return 0;
}
