// Host calls beside script-only work in the same run: a loop that reads and writes a host
// property and calls a host method a million times, against the same loop on a script variable
// and a script function (target: host loop at most 2.0 times the script loop); and CallFunction
// of a short script procedure from C++ (target: under 2 microseconds a call, in a release build).
#include "platform/pascal/Engine.h"

#include <QString>
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

double CpuNow() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

class TCounter : public TObject {
public:
  int Value = 0;
};

// CPU time of one run of the main block.
double OneRun(kelvat::pascal::TPascalEngine& e) {
  double t0 = CpuNow();
  e.Execute();
  return CpuNow() - t0;
}

}  // namespace

int main() {
  using kelvat::pascal::TPascalEngine;
  TCounter counter;
  TPascalEngine host;
  host.Host().SetDispatchers(
      [](TObject* o, const QString&, const QString&, QList<TVariant>& args) {
        return TVariant(static_cast<TCounter*>(o)->Value + args[0].ToInteger());
      },
      [](TObject* o, const QString&, const QString&) { return TVariant(static_cast<TCounter*>(o)->Value); },
      [](TObject* o, const QString&, const QString&, const TVariant& v) { static_cast<TCounter*>(o)->Value = v.ToInteger(); });
  host.Host().AddClass(QStringLiteral("TCounter"), QString())
      .AddProperty(QStringLiteral("Value"), QStringLiteral("Integer"))
      .AddMethod(QStringLiteral("function Plus(n: Integer): Integer"));
  host.Host().AddObject(QStringLiteral("Counter"), &counter, QStringLiteral("TCounter"));
  host.SetText(QStringLiteral("var i, s: Integer; begin Counter.Value := 0; s := 0;\n"
                              "for i := 1 to 1000000 do begin Counter.Value := Counter.Value + 1; s := Counter.Plus(1); end; end."));
  if (!host.Compile()) { std::printf("host loop: %s\n", qPrintable(host.ErrorMsg())); return 1; }

  TPascalEngine script;
  script.SetText(QStringLiteral("var i, s, v: Integer;\nfunction Plus(n: Integer): Integer; begin Result := v + n; end;\n"
                                "begin v := 0; s := 0;\n"
                                "for i := 1 to 1000000 do begin v := v + 1; s := Plus(1); end; end."));
  if (!script.Compile()) { std::printf("script loop: %s\n", qPrintable(script.ErrorMsg())); return 1; }

  // The two loops take turns run by run, so a change of the machine's load moves both sides;
  // the best run of each counts.
  double hostSeconds = 1e9, scriptSeconds = 1e9;
  for (int run = 0; run < 15; ++run) {
    hostSeconds = std::min(hostSeconds, OneRun(host));
    scriptSeconds = std::min(scriptSeconds, OneRun(script));
  }
  std::printf("host property and method loop (1e6): %.3f s\n", hostSeconds);
  std::printf("script variable and function loop (1e6): %.3f s\n", scriptSeconds);
  std::printf("ratio host/script: %.2f (target at most 2.0)\n", hostSeconds / scriptSeconds);

  TPascalEngine calls;
  calls.SetText(QStringLiteral("var Total: Integer;\nprocedure Add(n: Integer); begin Total := Total + n; end;\nbegin end."));
  if (!calls.Compile()) return 1;
  const QList<TVariant> args{TVariant(1)};
  const QString name = QStringLiteral("Add");
  const int n = 200000;
  double best = 1e9;
  for (int run = 0; run < 5; ++run) {
    double t0 = CpuNow();
    for (int i = 0; i < n; ++i) calls.CallFunction(name, args);
    best = std::min(best, CpuNow() - t0);
  }
  std::printf("CallFunction of a short procedure: %.3f us a call (target under 2)\n", best / n * 1e6);
  return 0;
}
