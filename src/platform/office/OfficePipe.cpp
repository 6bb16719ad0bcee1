// The pipe to an office helper process (see OfficePipe.h).
#include "platform/office/OfficePipe.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonParseError>

#include <sys/types.h>
#include <csignal>

namespace kelvat {

namespace {

QString Seconds(int ms) { return QString::number((ms + 999) / 1000); }

}  // namespace

TOfficePipe::TOfficePipe(TOfficeHelperCommand command) : FCommand(std::move(command)) {}

TOfficePipe::~TOfficePipe() { Stop(); }

bool TOfficePipe::Running() const { return FProcess && FProcess->state() != QProcess::NotRunning; }

qint64 TOfficePipe::HelperPid() const { return Running() ? FProcess->processId() : 0; }

QByteArray TOfficePipe::ReadLine(int timeoutMs, bool& gone) {
  gone = false;
  QDeadlineTimer deadline(timeoutMs);
  while (!FProcess->canReadLine()) {
    if (FProcess->state() == QProcess::NotRunning) {
      gone = true;
      return {};
    }
    const qint64 left = deadline.remainingTime();
    if (left == 0) return {};
    if (!FProcess->waitForReadyRead(int(left)) && FProcess->state() == QProcess::NotRunning) {
      // The last output may have come with the end.
      if (!FProcess->canReadLine()) {
        gone = true;
        return {};
      }
    }
  }
  return FProcess->readLine().trimmed();
}

void TOfficePipe::Start() {
  if (Running()) return;
  FProcess = std::make_unique<QProcess>();
  FOfficeGroup = 0;
  // What the helper writes to its standard error is the office program's business; it must not
  // fill a pipe no one reads.
  FProcess->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  FProcess->start(FCommand.Program, FCommand.Arguments);
  if (!FProcess->waitForStarted(FCommand.StartTimeoutMs)) {
    const QString reason = FProcess->errorString();
    FProcess.reset();
    throw EOleException(QStringLiteral("The word processor cannot be started: ") + reason);
  }
  bool gone = false;
  const QByteArray line = ReadLine(FCommand.StartTimeoutMs, gone);
  const QJsonObject ready = QJsonDocument::fromJson(line).object();
  if (ready.value(QStringLiteral("ready")).toBool()) {
    FOfficeGroup = qint64(ready.value(QStringLiteral("officeGroup")).toDouble());
    return;
  }
  QString reason = ready.value(QStringLiteral("error")).toString();
  if (reason.isEmpty())
    reason = gone ? QStringLiteral("the helper ended")
                  : QStringLiteral("no answer within %1 seconds").arg(Seconds(FCommand.StartTimeoutMs));
  Kill();
  throw EOleException(QStringLiteral("The word processor cannot be started: ") + reason);
}

QJsonValue TOfficePipe::Call(const QString& op, const QJsonObject& args) {
  Start();
  const qint64 id = FNextId++;
  QJsonObject request{{QStringLiteral("id"), id}, {QStringLiteral("op"), op}, {QStringLiteral("args"), args}};
  FProcess->write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
  FProcess->waitForBytesWritten(FCommand.CallTimeoutMs);
  for (;;) {
    bool gone = false;
    const QByteArray line = ReadLine(FCommand.CallTimeoutMs, gone);
    if (gone) {
      // The helper itself broke off; its office program may still run.
      Kill();
      Lost(QStringLiteral("The word processor stopped unexpectedly"));
    }
    if (line.isEmpty()) {
      Kill();
      Lost(QStringLiteral("The word processor did not answer within %1 seconds").arg(Seconds(FCommand.CallTimeoutMs)));
    }
    QJsonParseError parseError;
    const QJsonObject answer = QJsonDocument::fromJson(line, &parseError).object();
    if (parseError.error != QJsonParseError::NoError) {
      Kill();
      Lost(QStringLiteral("The word processor helper gave an answer that is not understood"));
    }
    // An answer to an earlier request that timed out cannot come: that helper was killed. An
    // answer without our id is the helper's report on a request it could not read.
    const QJsonValue answerId = answer.value(QStringLiteral("id"));
    if (!answerId.isNull() && qint64(answerId.toDouble()) != id) continue;
    if (answer.value(QStringLiteral("ok")).toBool()) return answer.value(QStringLiteral("result"));
    const QString error = answer.value(QStringLiteral("error")).toString();
    if (answer.value(QStringLiteral("fatal")).toBool()) {
      Stop();
      Lost(error);
    }
    throw EOleException(error.isEmpty() ? QStringLiteral("The word processor could not do ") + op : error);
  }
}

void TOfficePipe::Lost(const QString& reason) {
  if (FProcess && FProcess->state() == QProcess::NotRunning) {
    FProcess.reset();
    FOfficeGroup = 0;
  }
  throw EOleException(reason);
}

void TOfficePipe::Stop() {
  if (!FProcess) return;
  if (Running()) {
    FProcess->closeWriteChannel();
    if (!FProcess->waitForFinished(FCommand.StopTimeoutMs)) Kill();
  }
  FProcess.reset();
  FOfficeGroup = 0;
}

void TOfficePipe::Kill() {
  // The office program's group first: once the helper is gone no one else would end it.
  if (FOfficeGroup > 1) ::kill(pid_t(-FOfficeGroup), SIGKILL);
  if (FProcess && FProcess->state() != QProcess::NotRunning) {
    FProcess->kill();
    FProcess->waitForFinished(5000);
  }
  FProcess.reset();
  FOfficeGroup = 0;
}

}  // namespace kelvat
