// A test peer run as a python3 program on 127.0.0.1: it prints the port it listens on as its
// first line and serves until its standard input closes, which the destructor does. Debian's
// own python3 runs it, so the peers' modules (aiosmtpd) come from Debian's packages.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace kelvat::test {

class TPeerProcess {
public:
  TPeerProcess(const QString& script, const QStringList& arguments);
  ~TPeerProcess();
  TPeerProcess(const TPeerProcess&) = delete;
  TPeerProcess& operator=(const TPeerProcess&) = delete;

  // The port it listens on; 0 when it did not start (Error() then says why).
  int Port() const { return FPort; }
  QString Error() const { return FError; }
  // What the peer wrote to its standard error so far.
  QString Log();
  // Further lines the peer prints after the port, one per call; empty after waitMs.
  QString ReadLine(int waitMs = 5000);

private:
  QProcess FProcess;
  int FPort = 0;
  QString FError;
  QString FLog;
};

// Debian's python3, whatever python3 comes first on PATH.
QString DebianPython();

}  // namespace kelvat::test
