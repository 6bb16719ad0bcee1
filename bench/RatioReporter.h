// The ratio line a paired benchmark prints: each Runtime_X beside its Peer_X, once all runs are
// done, as "ratio X runtime/peer = R".
#pragma once

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Keeps each run's time per iteration so the pairs can be compared once all have run.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && run.iterations > 0)
        FTimes[run.benchmark_name()] = run.GetAdjustedRealTime();
  }
  void PrintRatios() const {
    for (const auto& [name, time] : FTimes) {
      if (name.rfind("Runtime_", 0) != 0) continue;
      std::string task = name.substr(8);
      auto peer = FTimes.find("Peer_" + task);
      std::string::size_type slash = task.find('/');
      if (slash != std::string::npos) task = task.substr(slash + 1);
      if (peer == FTimes.end() || peer->second <= 0) continue;
      std::printf("ratio %-20s runtime/peer = %.2f\n", task.c_str(), time / peer->second);
    }
  }

private:
  std::map<std::string, double> FTimes;
};

// The main of a paired benchmark: every benchmark of the program, then the ratios.
inline int RunPairedBenchmarks(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
