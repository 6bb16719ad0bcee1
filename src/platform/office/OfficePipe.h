// The runtime's end of the pipe to an office helper process: it starts the helper, waits for the
// line saying its office program is up, and then sends one JSON request a line on the helper's
// standard input and reads one JSON answer a line from its standard output, each within a
// time-out. The office program runs in the helper's process, never in ours, so a crash there is
// an error of one call: the helper is gone, the call raises EOleException, and the next call
// starts a new helper. A helper that does not answer in time is killed with the office program's
// process group, so nothing hung is left behind.
#pragma once

#include "platform/rtl/Exceptions.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

KELVAT_DECLARE_EXCEPTION(EOleException, Exception)

namespace kelvat {

struct TOfficeHelperCommand {
  QString Program;
  QStringList Arguments;
  int StartTimeoutMs = 90000;  // until the helper says its office program is up
  int CallTimeoutMs = 60000;   // for each answer
  int StopTimeoutMs = 15000;   // for the helper to end its office program and itself
};

class TOfficePipe {
public:
  explicit TOfficePipe(TOfficeHelperCommand command);
  ~TOfficePipe();
  TOfficePipe(const TOfficePipe&) = delete;
  TOfficePipe& operator=(const TOfficePipe&) = delete;

  // Starts the helper unless it runs; raises EOleException when it does not come up.
  void Start();
  // Sends op with its arguments and gives the answer's result; starts the helper first when it
  // is not running. An error answer, a helper that ends and one that does not answer in time
  // raise EOleException with the reason.
  QJsonValue Call(const QString& op, const QJsonObject& args = {});
  // Ends the helper: its input closes, on which it ends its office program and itself; one that
  // does not end in time is killed together with that program.
  void Stop();
  bool Running() const;

  qint64 HelperPid() const;
  // The process group of the office program the running helper started, 0 when none is known.
  qint64 OfficeGroup() const { return FOfficeGroup; }

private:
  TOfficeHelperCommand FCommand;
  std::unique_ptr<QProcess> FProcess;
  qint64 FOfficeGroup = 0;
  qint64 FNextId = 1;

  // The next line of the helper's output, or an empty array when none came within timeoutMs or
  // the helper ended (gone then tells which).
  QByteArray ReadLine(int timeoutMs, bool& gone);
  void Kill();
  [[noreturn]] void Lost(const QString& reason);
};

}  // namespace kelvat
