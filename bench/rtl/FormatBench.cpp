// FormatFloat, FloatToStr, IntToStr and FormatDateTime beside the C library doing the same job
// (snprintf, strftime) in the same run. Both sides hand back a QString, as every caller of the
// runtime needs one, so the peer's time includes turning its bytes into one. After the runs it
// prints, for each pair, the runtime's time divided by the peer's.
#include "RatioReporter.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysUtils.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <map>
#include <string>

namespace {

constexpr int Values = 256;

double ValueAt(int i) { return (i * 7919 % 100000) * 13.37 - 250000.0 + i / 7.0; }

TFormatSettings Settings() {
  TFormatSettings fs = TFormatSettings::Invariant();
  fs.DecimalSeparator = QLatin1Char('.');
  fs.ThousandSeparator = QLatin1Char(',');
  return fs;
}

void Runtime_FormatFloat(benchmark::State& state) {
  const TFormatSettings fs = Settings();
  const QString pattern = QStringLiteral("0.00");
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(FormatFloat(pattern, ValueAt(i++ & (Values - 1)), fs));
}

void Peer_FormatFloat(benchmark::State& state) {
  char buf[64];
  int i = 0;
  for (auto _ : state) {
    int n = std::snprintf(buf, sizeof buf, "%.2f", ValueAt(i++ & (Values - 1)));
    benchmark::DoNotOptimize(QString::fromLatin1(buf, n));
  }
}

void Runtime_FormatFloatGrouped(benchmark::State& state) {
  const TFormatSettings fs = Settings();
  const QString pattern = QStringLiteral("#,##0.00");
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(FormatFloat(pattern, ValueAt(i++ & (Values - 1)), fs));
}

// The C library groups digits only through the locale ("%'.2f"); the C locale does not group, so
// the peer inserts the separators itself as a caller would.
void Peer_FormatFloatGrouped(benchmark::State& state) {
  char buf[64], out[96];
  int i = 0;
  for (auto _ : state) {
    int n = std::snprintf(buf, sizeof buf, "%.2f", ValueAt(i++ & (Values - 1)));
    int start = buf[0] == '-' ? 1 : 0, point = n - 3, o = 0;
    for (int k = 0; k < n; ++k) {
      out[o++] = buf[k];
      int rest = point - 1 - k;
      if (k >= start && k < point && rest > 0 && rest % 3 == 0) out[o++] = ',';
    }
    benchmark::DoNotOptimize(QString::fromLatin1(out, o));
  }
}

void Runtime_FloatToStr(benchmark::State& state) {
  const TFormatSettings fs = Settings();
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(FloatToStr(ValueAt(i++ & (Values - 1)), fs));
}

void Peer_FloatToStr(benchmark::State& state) {
  char buf[64];
  int i = 0;
  for (auto _ : state) {
    int n = std::snprintf(buf, sizeof buf, "%.15g", ValueAt(i++ & (Values - 1)));
    benchmark::DoNotOptimize(QString::fromLatin1(buf, n));
  }
}

void Runtime_IntToStr(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(IntToStr(i++ * 7919));
}

void Peer_IntToStr(benchmark::State& state) {
  char buf[24];
  int i = 0;
  for (auto _ : state) {
    int n = std::snprintf(buf, sizeof buf, "%d", i++ * 7919);
    benchmark::DoNotOptimize(QString::fromLatin1(buf, n));
  }
}

TDateTime DateAt(int i) { return EncodeDate(2024, 3, 5) + i * 0.37; }

void Runtime_Date(benchmark::State& state, const char* pattern) {
  const TFormatSettings fs = Settings();
  const QString format = QString::fromLatin1(pattern);
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(FormatDateTime(format, DateAt(i++ & (Values - 1)), fs));
}

// strftime needs a broken-down time; the peer makes it from the same days-and-fraction value.
void Peer_Date(benchmark::State& state, const char* pattern) {
  char buf[64];
  int i = 0;
  for (auto _ : state) {
    TDateTime d = DateAt(i++ & (Values - 1));
    std::time_t t = std::time_t((d - UnixDateDelta) * 86400.0 + 0.5);
    std::tm tm;
    gmtime_r(&t, &tm);
    size_t n = std::strftime(buf, sizeof buf, pattern, &tm);
    benchmark::DoNotOptimize(QString::fromLatin1(buf, int(n)));
  }
}

BENCHMARK_CAPTURE(Runtime_Date, FormatDateTime, "yyyy-mm-dd hh:nn:ss");
BENCHMARK_CAPTURE(Peer_Date, FormatDateTime, "%Y-%m-%d %H:%M:%S");
BENCHMARK_CAPTURE(Runtime_Date, FormatDateTimeNames, "dddd, d mmmm yyyy");
BENCHMARK_CAPTURE(Peer_Date, FormatDateTimeNames, "%A, %e %B %Y");
BENCHMARK(Runtime_FormatFloat);
BENCHMARK(Peer_FormatFloat);
BENCHMARK(Runtime_FormatFloatGrouped);
BENCHMARK(Peer_FormatFloatGrouped);
BENCHMARK(Runtime_FloatToStr);
BENCHMARK(Peer_FloatToStr);
BENCHMARK(Runtime_IntToStr);
BENCHMARK(Peer_IntToStr);

}  // namespace

int main(int argc, char** argv) { return RunPairedBenchmarks(argc, argv); }
