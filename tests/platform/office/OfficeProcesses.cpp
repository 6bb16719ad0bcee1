// Reading /proc for the word-processor tests.
#include "OfficeProcesses.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QThread>

namespace kelvat::test {

namespace {

// Tells whether a process or a process group is still alive by parsing /proc afresh on each call.
// ReadStat fills a TStat for one pid; ProcessRunning judges that pid, GroupMembers applies the
// same test to the numeric entries of /proc, and ProcessEnds and GroupEnds poll these through
// WaitUntil.
struct TStat {
  QByteArray Name;
  char State = 0;
  qint64 Group = 0;
};

// /proc/PID/stat: "pid (comm) state ppid pgrp ..."; the name may hold blanks and parentheses.
bool ReadStat(qint64 pid, TStat& stat) {
  QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray line = file.readAll();
  // Taking the last ')' keeps a name such as "a) b" whole: "7 (a) b) S 1 7" leaves the fields S,
  // 1, 7, the third being the group.
  const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
  if (open < 0 || close < 0) return false;
  stat.Name = line.mid(open + 1, close - open - 1);
  const QList<QByteArray> fields = line.mid(close + 2).split(' ');
  if (fields.size() < 3) return false;
  stat.State = fields[0].isEmpty() ? 0 : fields[0][0];
  stat.Group = fields[2].toLongLong();
  return true;
}

template <class F>
bool WaitUntil(F done, int waitMs) {
  // The condition is tested before the time, so waitMs 0 tests once without sleeping and 100 tests
  // at 0, 50 and 100.
  for (int waited = 0;; waited += 50) {
    if (done()) return true;
    if (waited >= waitMs) return false;
    QThread::msleep(50);
  }
}

}  // namespace

bool ProcessRunning(qint64 pid) {
  TStat stat;
  return pid > 0 && ReadStat(pid, stat) && stat.State != 'Z' && stat.State != 'X';
}

QList<qint64> GroupMembers(qint64 group, const char* name) {
  QList<qint64> members;
  if (group <= 0) return members;
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool number = false;
    const qint64 pid = entry.toLongLong(&number);
    TStat stat;
    // A process may end between the listing and this read; ReadStat then fails and the entry is
    // skipped.
    if (!number || !ReadStat(pid, stat) || stat.Group != group || stat.State == 'Z' || stat.State == 'X') continue;
    if (!name || stat.Name == name) members << pid;
  }
  return members;
}

bool GroupRunning(qint64 group) { return !GroupMembers(group, nullptr).isEmpty(); }

bool ProcessEnds(qint64 pid, int waitMs) {
  return WaitUntil([pid] { return !ProcessRunning(pid); }, waitMs);
}

bool GroupEnds(qint64 group, int waitMs) {
  return WaitUntil([group] { return !GroupRunning(group); }, waitMs);
}

}  // namespace kelvat::test
