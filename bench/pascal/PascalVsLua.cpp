// Runs each benchmark program on the engine and its Lua twin with lua5.4 in the same run, best
// CPU time of several runs each, and prints the time ratio per program and the geometric mean
// (target: mean at most 0.8, no program above 1.5). Both sides count compiling and running the
// program and nothing else: the engine runs in this process (as it does in the runtime), and
// Lua's process start-up, measured on an empty chunk, is taken off its times. The console
// runner's own start-up is printed apart. Also times compiling a 10,000-line script
// in-process and measures what a dynamic array of 1,000,000 Integers takes.
#include "platform/pascal/Engine.h"

#include <malloc.h>
#include <sys/resource.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

double ChildCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// CPU time of the child (user + system), best of several runs: steadier than the clock on a
// shared machine, and it counts start-up as well as the program.
double BestSeconds(const QString& program, const QStringList& args, QByteArray& output, int runs = 10) {
  double best = 1e9;
  for (int i = 0; i < runs; ++i) {
    QProcess p;
    double before = ChildCpuSeconds();
    p.start(program, args);
    p.waitForFinished(600000);
    best = std::min(best, ChildCpuSeconds() - before);
    output = p.readAllStandardOutput();
  }
  return best;
}

QString TenThousandLines() {
  QString s = QStringLiteral("var Total: Integer;\n");
  for (int i = 0; i < 1000; ++i) {
    s += QStringLiteral(
             "function F%1(a, b: Integer): Integer;\nvar t: Integer; s: String;\nbegin\n"
             "  t := a * %1 + b;\n  s := IntToStr(t) + 'x';\n  if Length(s) > 3 then t := t div 2 else t := t + 1;\n"
             "  for a := 1 to 3 do t := t + a;\n  Result := t;\nend;\n\n")
             .arg(i);
  }
  s += QStringLiteral("begin\n  Total := F1(1, 2);\nend.\n");
  return s;
}

double CpuNow() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

double BestInProcess(const QString& path, QByteArray& output, int runs = 10) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  QString text = QString::fromUtf8(f.readAll());
  double best = 1e9;
  for (int i = 0; i < runs; ++i) {
    kelvat::pascal::TPascalEngine e;
    QString out;
    e.SetWriter([&](const QString& s) { out += s; });
    double before = CpuNow();
    e.SetText(text);
    if (e.Compile()) e.Execute();
    best = std::min(best, CpuNow() - before);
    output = out.toUtf8();
  }
  return best;
}

}  // namespace

int main() {
  QString lua = QStandardPaths::findExecutable(QStringLiteral("lua5.4"));
  if (lua.isEmpty()) {
    std::fprintf(stderr, "lua5.4 is not installed\n");
    return 1;
  }
  QDir dir(QStringLiteral(KELVAT_PASCAL_PROGRAMS));
  QByteArray ignored;
  double luaStart = BestSeconds(lua, {QStringLiteral("-e"), QString()}, ignored);
  BestInProcess(dir.filePath(QStringLiteral("fib.pas")), ignored, 1);  // builds the standard library once
  QTemporaryFile empty(QDir::tempPath() + QStringLiteral("/XXXXXX.pas"));
  empty.open();
  empty.write("begin end.");
  empty.close();
  double runnerStart = BestSeconds(QStringLiteral(KELVAT_PASCAL_RUNNER), {empty.fileName()}, ignored);
  std::printf("start-up of processes: lua5.4 %.1f ms, kelvat-pascal %.1f ms (not in the ratios)\n", luaStart * 1e3,
              runnerStart * 1e3);
  double logSum = 0;
  int count = 0;
  double worst = 0;
  std::printf("%-10s %10s %10s %8s\n", "program", "kelvat s", "lua s", "ratio");
  for (const QString& f : dir.entryList({QStringLiteral("*.pas")}, QDir::Files, QDir::Name)) {
    QString base = QFileInfo(f).completeBaseName();
    QByteArray outK, outL;
    // The two sides take turns, so a change in the machine's load between them moves both.
    double k = 1e9, l = 1e9;
    for (int round = 0; round < 10; ++round) {
      k = std::min(k, BestInProcess(dir.filePath(f), outK, 1));
      l = std::min(l, BestSeconds(lua, {dir.filePath(base + QStringLiteral(".lua"))}, outL, 1));
    }
    l = std::max(1e-4, l - luaStart);
    double ratio = k / l;
    logSum += std::log(ratio);
    ++count;
    worst = std::max(worst, ratio);
    QByteArray a = outK.simplified(), b = outL.replace('\t', ' ').simplified();
    std::printf("%-10s %10.3f %10.3f %8.2f%s\n", base.toUtf8().constData(), k, l, ratio,
                a == b ? "" : "  (outputs differ!)");
  }
  std::printf("geometric mean kelvat/lua: %.2f (worst %.2f)\n", std::exp(logSum / std::max(count, 1)), worst);

  QString big = TenThousandLines();
  double bestCompile = 1e9;
  for (int i = 0; i < 5; ++i) {
    kelvat::pascal::TPascalEngine e;
    e.SetText(big);
    QElapsedTimer t;
    t.start();
    bool ok = e.Compile();
    bestCompile = std::min(bestCompile, t.nsecsElapsed() / 1e6);
    if (!ok)
      std::printf("compile failed: %s at %s\n", e.ErrorMsg().toUtf8().constData(), e.ErrorPos().toUtf8().constData());
  }
  std::printf("compile %lld lines: %.1f ms (target < 100 ms)\n", big.count(u'\n') + 0LL, bestCompile);

  kelvat::pascal::TPascalEngine e;
  e.SetText(QStringLiteral("var a: array of Integer;\nbegin\n  SetLength(a, 1000000);\nend."));
  e.Compile();
  size_t before = mallinfo2().uordblks;
  e.Execute();
  size_t after = mallinfo2().uordblks;
  std::printf("array of 1,000,000 Integers: %.2f MB (target <= 8 MB)\n", (after - before) / 1e6);
  return 0;
}
