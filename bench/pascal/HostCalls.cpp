// Host calls beside script-only work in the same run: a loop that reads and writes a host
// property and calls a host method a million times, against the same loop on a script variable
// and a script function. The host side runs twice: through a dispatcher that finds a handler per
// (class, upper-case member name) in its tables over twenty classes of twenty members, as the
// runtime's dispatchers do (target: at most 2.0 times the script loop), and with the members bound
// to their C++ code (target: at most 1.3). Also CallFunction of a short script procedure from C++
// (target: under 2 microseconds a call, in a release build).
#include "platform/pascal/Engine.h"

#include "platform/rtl/ScriptMembers.h"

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
    "CLEAR", "SETFOCUS", "CANFOCUS", "FOCUSED", "SELECTALL", "GETTEXTLEN", "COPYTOCLIPBOARD",
    "CUTTOCLIPBOARD", "PASTEFROMCLIPBOARD", "VALUE", "DBUPDATE", "DBADDRECORD", "DBEDITRECORD",
    "DBDELETERECORD", "DBSQLEXECUTE", "PLUS", "DBINDEXTOID", "SCROLLTOROW", "SAVETOFILE", "LOADFROMFILE"};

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
using THandler = TVariant (*)(TObject* o, const TVariant* value);
TVariant CounterProperty(TObject* o, const TVariant* value) {
  auto* counter = static_cast<TCounter*>(o);
  if (value) counter->Value = value->ToInteger();
  return TVariant(counter->Value);
}
TVariant CounterMethod(TObject* o, const TVariant* value) {
  auto* counter = static_cast<TCounter*>(o);
  return TVariant(counter->Value + (value ? value->ToInteger() : 0));
}

// The dispatcher's table, as a runtime keeps its rows: one handler per (class key, member key),
// open-addressed; the keys are small integers, so one multiplication spreads them.
class TDispatchTable {
public:
  void Insert(int cls, int member, THandler h) {
    if ((FCount + 1) * 2 > FRows.size()) Grow();
    Place(Key(cls, member), h);
  }
  THandler Find(int cls, int member) const {
    const std::uint64_t key = Key(cls, member);
    for (std::size_t i = Slot(key);; i = (i + 1) & FMask) {
      const TRow& r = FRows[i];
      if (r.Key == key) return r.Handler;
      if (!r.Key) return nullptr;
    }
  }

private:
  struct TRow {
    std::uint64_t Key = 0;
    THandler Handler = nullptr;
  };
  std::vector<TRow> FRows;
  std::size_t FMask = 0, FCount = 0;
  static std::uint64_t Key(int cls, int member) { return std::uint64_t(unsigned(cls)) << 32 | unsigned(member); }
  std::size_t Slot(std::uint64_t key) const { return std::size_t((key * 0x9E3779B97F4A7C15ull) >> 40) & FMask; }
  void Place(std::uint64_t key, THandler h) {
    std::size_t i = Slot(key);
    while (FRows[i].Key && FRows[i].Key != key) i = (i + 1) & FMask;
    FCount += FRows[i].Key ? 0 : 1;
    FRows[i] = {key, h};
  }
  void Grow() {
    std::vector<TRow> old = std::move(FRows);
    FRows.assign(old.empty() ? 64 : old.size() * 2, TRow{});
    FMask = FRows.size() - 1;
    FCount = 0;
    for (const TRow& r : old)
      if (r.Key) Place(r.Key, r.Handler);
  }
};

// Built once from the names; every bench class descends from one base class, whose members a
// class without its own continues with.
struct TDispatchTables {
  TDispatchTable Rows;
  std::vector<int> Parent;  // by class key; 0: none
  TDispatchTables() {
    const int base = THostName::KeyOf(QStringLiteral("TBenchControl"));
    Rows.Insert(base, THostName::KeyOf(QStringLiteral("FREE")), &CounterMethod);
    for (int c = 0; c < ClassCount; ++c) {
      const int cls = THostName::KeyOf(Names.Classes[c]);
      if (std::size_t(cls) >= Parent.size()) Parent.resize(std::size_t(cls) + 1);
      Parent[std::size_t(cls)] = base;
      for (int m = 0; m < MemberCount; ++m)
        Rows.Insert(cls, THostName::KeyOf(Names.Members[c][m]), m == 9 ? &CounterProperty : &CounterMethod);
    }
  }
  int ParentOf(int cls) const { return std::size_t(cls) < Parent.size() ? Parent[std::size_t(cls)] : 0; }
};
const TDispatchTables Tables;

// Inlined into each of the three dispatchers, as a runtime's table look-up is.
[[gnu::always_inline]] inline TVariant Dispatch(TObject* o, const THostName& cls, const THostName& name,
                                                const TVariant* value) {
  for (int c = cls.Key; c; c = Tables.ParentOf(c))
    if (THandler h = Tables.Rows.Find(c, name.Key)) return h(o, value);
  return TVariant(0);
}

// CPU time of one run of the main block.
double OneRun(kelvat::pascal::TPascalEngine& e) {
  double t0 = CpuNow();
  e.Execute();
  return CpuNow() - t0;
}

}  // namespace

int main() {
  using kelvat::pascal::TPascalEngine;
  const QString loop = QStringLiteral("var i, s: Integer; begin Counter.Value := 0; s := 0;\n"
                                      "for i := 1 to 1000000 do begin Counter.Value := Counter.Value + 1; s := Counter.Plus(1); end; end.");
  TCounter counter;
  TPascalEngine host;
  host.Host().SetDispatchers(
      [](TObject* o, const THostName& cls, const THostName& name, QList<TVariant>& args) {
        return Dispatch(o, cls, name, args.isEmpty() ? nullptr : &args.at(0));
      },
      [](TObject* o, const THostName& cls, const THostName& name) { return Dispatch(o, cls, name, nullptr); },
      [](TObject* o, const THostName& cls, const THostName& name, const TVariant& v) { Dispatch(o, cls, name, &v); });
  for (int c = 0; c < ClassCount; ++c) {
    auto entry = host.Host().AddClass(Names.Classes[c], QString());
    for (int m = 0; m < MemberCount; ++m) {
      if (m == 9) entry.AddProperty(Names.Members[c][m], QStringLiteral("Integer"));
      else entry.AddMethod(QStringLiteral("function %1(n: Integer): Integer").arg(Names.Members[c][m]));
    }
  }
  host.Host().AddObject(QStringLiteral("Counter"), &counter, Names.Classes[CounterClass]);
  host.SetText(loop);
  if (!host.Compile()) { std::printf("host loop: %s\n", qPrintable(host.ErrorMsg())); return 1; }

  TCounter boundCounter;
  TPascalEngine bound;
  bound.Host().AddClass(QStringLiteral("TCounter"), QString())
      .AddMembers(TScriptMembersOf<TCounter>()
                      .Property<&TCounter::GetValue, &TCounter::SetValue>(QStringLiteral("Value"), QStringLiteral("Integer"))
                      .Method<&TCounter::Plus>(QStringLiteral("function Plus(n: Integer): Integer")));
  bound.Host().AddObject(QStringLiteral("Counter"), &boundCounter, QStringLiteral("TCounter"));
  bound.SetText(loop);
  if (!bound.Compile()) { std::printf("bound loop: %s\n", qPrintable(bound.ErrorMsg())); return 1; }

  TPascalEngine script;
  script.SetText(QStringLiteral("var i, s, v: Integer;\nfunction Plus(n: Integer): Integer; begin Result := v + n; end;\n"
                                "begin v := 0; s := 0;\n"
                                "for i := 1 to 1000000 do begin v := v + 1; s := Plus(1); end; end."));
  if (!script.Compile()) { std::printf("script loop: %s\n", qPrintable(script.ErrorMsg())); return 1; }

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
  std::printf("host property and method loop, table dispatcher (1e6): %.3f s\n", hostSeconds);
  std::printf("host property and method loop, bound members (1e6): %.3f s\n", boundSeconds);
  std::printf("script variable and function loop (1e6): %.3f s\n", scriptSeconds);
  std::printf("ratio dispatcher/script: %.2f (target at most 2.0)\n", hostSeconds / scriptSeconds);
  std::printf("ratio bound/script: %.2f (target at most 1.3)\n", boundSeconds / scriptSeconds);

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
