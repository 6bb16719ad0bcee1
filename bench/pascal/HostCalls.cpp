// Host calls beside script-only work in the same run: a loop that reads and writes a host
// property and calls a host method a million times, against the same loop on a script variable
// and a script function. The host side runs twice: through the runtime's dispatcher, which finds a
// handler per (class, upper-case member name) in its tables, here over twenty classes of twenty
// members (target: at most 2.0 times the script loop), and with the members bound to their C++
// code (target: at most 1.3). Also CallFunction of a short script procedure from C++
// (target: under 2 microseconds a call, in a release build).
#include "platform/pascal/Engine.h"

#include "platform/rtl/ScriptMembers.h"
#include "script/ScriptDispatcher.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <vector>

using kelvat::pascal::THostName;

namespace {

double CpuNow() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

class TCounter : public TObject {
public:
  int Value = 0;
  int GetValue() const { return Value; }
  void SetValue(int v) { Value = v; }
  int Plus(int n) { return Value + n; }
};

// Twenty classes of twenty members; the counter's class and its two members sit in the middle of
// their lists.
const int ClassCount = 20, MemberCount = 20, CounterClass = 10;
const char* const MemberNames[MemberCount] = {
    "CLEAR",           "SETFOCUS",       "CANFOCUS",           "FOCUSED", "SELECTALL",   "GETTEXTLEN",
    "COPYTOCLIPBOARD", "CUTTOCLIPBOARD", "PASTEFROMCLIPBOARD", "VALUE",   "DBUPDATE",    "DBADDRECORD",
    "DBEDITRECORD",    "DBDELETERECORD", "DBSQLEXECUTE",       "PLUS",    "DBINDEXTOID", "SCROLLTOROW",
    "SAVETOFILE",      "LOADFROMFILE"};

struct TNames {
  QStringList Classes;
  QStringList Members[ClassCount];  // each class's names carry its number, so they differ
  TNames() {
    for (int c = 0; c < ClassCount; ++c) {
      Classes << QStringLiteral("TBenchControl%1").arg(c);
      for (int m = 0; m < MemberCount; ++m)
        Members[c] << (c == CounterClass ? QString::fromLatin1(MemberNames[m])
                                         : QStringLiteral("%1%2").arg(QLatin1String(MemberNames[m])).arg(c));
    }
  }
};
const TNames Names;

// Every handler does the counter's work, so that only the finding differs between members.
TVariant CounterMethod(TObject* o, QList<TVariant>& args) {
  auto* counter = static_cast<TCounter*>(o);
  return TVariant(counter->Value + (args.isEmpty() ? 0 : args.at(0).ToInteger()));
}
TVariant CounterGet(TObject* o) { return TVariant(static_cast<TCounter*>(o)->Value); }
void CounterSet(TObject* o, const TVariant& value) { static_cast<TCounter*>(o)->Value = value.ToInteger(); }

// CPU time of one run of the main block.
double OneRun(kelvat::pascal::TPascalEngine& e) {
  double t0 = CpuNow();
  e.Execute();
  return CpuNow() - t0;
}

}  // namespace

int main() {
  using kelvat::pascal::TPascalEngine;
  const QString loop = QStringLiteral(
      "var i, s: Integer; begin Counter.Value := 0; s := 0;\n"
      "for i := 1 to 1000000 do begin Counter.Value := Counter.Value + 1; s := Counter.Plus(1); end; end.");
  TCounter counter;
  TPascalEngine host;
  // The runtime's dispatcher with its rows as the runtime adds them: every bench class descends
  // from one base class, whose members a class without its own continues with.
  kelvat::TScriptDispatcher dispatcher(host.Host());
  dispatcher.Install();
  host.Host().AddClass(QStringLiteral("TBenchControl"), QString()).AddMethod(QStringLiteral("procedure Free"));
  dispatcher.AddMethod(QStringLiteral("TBenchControl"), QStringLiteral("Free"), &CounterMethod);
  for (int c = 0; c < ClassCount; ++c) {
    auto entry = host.Host().AddClass(Names.Classes[c], QStringLiteral("TBenchControl"));
    for (int m = 0; m < MemberCount; ++m) {
      if (m == 9) {
        entry.AddProperty(Names.Members[c][m], QStringLiteral("Integer"));
        dispatcher.AddProperty(Names.Classes[c], Names.Members[c][m], &CounterGet, &CounterSet);
      } else {
        entry.AddMethod(QStringLiteral("function %1(n: Integer): Integer").arg(Names.Members[c][m]));
        dispatcher.AddMethod(Names.Classes[c], Names.Members[c][m], &CounterMethod);
      }
    }
  }
  host.Host().AddObject(QStringLiteral("Counter"), &counter, Names.Classes[CounterClass]);
  host.SetText(loop);
  if (!host.Compile()) {
    std::printf("host loop: %s\n", qPrintable(host.ErrorMsg()));
    return 1;
  }

  TCounter boundCounter;
  TPascalEngine bound;
  bound.Host()
      .AddClass(QStringLiteral("TCounter"), QString())
      .AddMembers(
          TScriptMembersOf<TCounter>()
              .Property<&TCounter::GetValue, &TCounter::SetValue>(QStringLiteral("Value"), QStringLiteral("Integer"))
              .Method<&TCounter::Plus>(QStringLiteral("function Plus(n: Integer): Integer")));
  bound.Host().AddObject(QStringLiteral("Counter"), &boundCounter, QStringLiteral("TCounter"));
  bound.SetText(loop);
  if (!bound.Compile()) {
    std::printf("bound loop: %s\n", qPrintable(bound.ErrorMsg()));
    return 1;
  }

  TPascalEngine script;
  script.SetText(
      QStringLiteral("var i, s, v: Integer;\nfunction Plus(n: Integer): Integer; begin Result := v + n; end;\n"
                     "begin v := 0; s := 0;\n"
                     "for i := 1 to 1000000 do begin v := v + 1; s := Plus(1); end; end."));
  if (!script.Compile()) {
    std::printf("script loop: %s\n", qPrintable(script.ErrorMsg()));
    return 1;
  }

  // The two loops take turns run by run, so a change of the machine's load moves both sides;
  // the best run of each counts.
  double hostSeconds = 1e9, boundSeconds = 1e9, scriptSeconds = 1e9;
  for (int run = 0; run < 15; ++run) {
    hostSeconds = std::min(hostSeconds, OneRun(host));
    boundSeconds = std::min(boundSeconds, OneRun(bound));
    scriptSeconds = std::min(scriptSeconds, OneRun(script));
  }
  if (counter.Value != 1000000 || boundCounter.Value != 1000000) {
    std::printf("host loops counted %d and %d\n", counter.Value, boundCounter.Value);
    return 1;
  }
  std::printf("host property and method loop, the runtime's dispatcher (1e6): %.3f s\n", hostSeconds);
  std::printf("host property and method loop, bound members (1e6): %.3f s\n", boundSeconds);
  std::printf("script variable and function loop (1e6): %.3f s\n", scriptSeconds);
  std::printf("ratio dispatcher/script: %.2f (target at most 2.0)\n", hostSeconds / scriptSeconds);
  std::printf("ratio bound/script: %.2f (target at most 1.3)\n", boundSeconds / scriptSeconds);

  TPascalEngine calls;
  calls.SetText(
      QStringLiteral("var Total: Integer;\nprocedure Add(n: Integer); begin Total := Total + n; end;\nbegin end."));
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
