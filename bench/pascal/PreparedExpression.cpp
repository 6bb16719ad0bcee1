// A report field's expression evaluated a million times, prepared once, beside Evaluate of the
// same text (which compiles it on every call), in the same run: the figure is what preparing
// saves per row.
#include "platform/pascal/Engine.h"

#include <QString>
#include <cstdio>
#include <ctime>

namespace {

double CpuNow() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

}  // namespace

int main() {
  using kelvat::pascal::TPascalEngine;
  TPascalEngine e;
  e.SetText(
      QStringLiteral("var Qty: Integer; Price: Double; Name: string;\n"
                     "function Net(q: Integer; p: Double): Double; begin Result := q * p; end;\n"
                     "begin Qty := 3; Price := 2.5; Name := 'Item'; end."));
  if (!e.Compile()) {
    std::printf("program: %s\n", qPrintable(e.ErrorMsg()));
    return 1;
  }
  e.Execute();
  const QString text = QStringLiteral("Name + ': ' + FloatToStr(Net(Qty, Price) * 1.2)");
  const int n = 1000000;

  double t0 = CpuNow();
  auto field = e.Prepare(text);
  QString last;
  for (int i = 0; i < n; ++i) last = e.Evaluate(field).ToString();
  const double prepared = CpuNow() - t0;

  t0 = CpuNow();
  QString again;
  for (int i = 0; i < n; ++i) again = e.Evaluate(text).ToString();
  const double each = CpuNow() - t0;

  if (last != again) {
    std::printf("results differ: %s / %s\n", qPrintable(last), qPrintable(again));
    return 1;
  }
  std::printf("prepared expression, 1e6 evaluations: %.3f s (%.3f us each)\n", prepared, prepared / n * 1e6);
  std::printf("Evaluate of the same text, 1e6 times: %.3f s (%.3f us each)\n", each, each / n * 1e6);
  std::printf("ratio Evaluate/prepared: %.1f\n", each / prepared);
  return 0;
}
