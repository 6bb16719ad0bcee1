// Starting and stopping the python3 peers.
#include "PeerProcess.h"

#include <QFileInfo>

namespace kelvat::test {

// Runs a Python script as a child process and takes its port from the first line it prints. The
// constructor waits for that line, ReadLine fetches later ones, and the destructor closes the
// child's input to end it, killing it after five seconds.
QString DebianPython() {
  const QString system = QStringLiteral("/usr/bin/python3");
  return QFileInfo::exists(system) ? system : QStringLiteral("python3");
}

TPeerProcess::TPeerProcess(const QString& script, const QStringList& arguments) {
  // -u turns off Python's output buffering; otherwise the port line could sit in the child's
  // buffer while this side waits.
  FProcess.start(DebianPython(), QStringList{QStringLiteral("-u"), script} + arguments);
  const QString line = ReadLine(15000);
  bool ok = false;
  FPort = line.toInt(&ok);
  if (!ok) {
    FPort = 0;
    FError = QStringLiteral("peer did not start: ") + line + Log();
  }
}

TPeerProcess::~TPeerProcess() {
  if (FProcess.state() == QProcess::NotRunning) return;
  FProcess.closeWriteChannel();
  if (!FProcess.waitForFinished(5000)) {
    FProcess.kill();
    FProcess.waitForFinished(2000);
  }
}

QString TPeerProcess::Log() {
  // Reading empties the process's buffer, so the text is collected in FLog for repeated calls.
  FLog += QString::fromUtf8(FProcess.readAllStandardError());
  return FLog;
}

QString TPeerProcess::ReadLine(int waitMs) {
  while (!FProcess.canReadLine()) {
    if (FProcess.state() == QProcess::NotRunning || !FProcess.waitForReadyRead(waitMs)) break;
  }
  return QString::fromUtf8(FProcess.readLine()).trimmed();
}

}  // namespace kelvat::test
