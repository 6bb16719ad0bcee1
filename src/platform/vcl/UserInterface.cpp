// The installed user-interaction service and the pieces every implementation shares.
#include "platform/vcl/UserInterface.h"

#include "platform/vcl/RecorderUserInterface.h"

#include <QDateTime>
#include <QElapsedTimer>

namespace {

std::unique_ptr<IUserInterface>& Installed() {
  static std::unique_ptr<IUserInterface> installed;
  return installed;
}

// Code that runs without a program (tests that install nothing, tools) must never block on a
// dialog, so the default service is a recorder nobody reads.
IUserInterface& BuiltInDefault() {
  static TRecorderUserInterface recorder;
  return recorder;
}

}  // namespace

IUserInterface& UI() {
  auto& installed = Installed();
  return installed ? *installed : BuiltInDefault();
}

std::unique_ptr<IUserInterface> SetUserInterface(std::unique_ptr<IUserInterface> ui) {
  std::unique_ptr<IUserInterface> previous = std::move(Installed());
  Installed() = std::move(ui);
  return previous;
}

QString IUserInterface::InputBox(const QString& caption, const QString& prompt,
                                 const QString& defaultValue) {
  QString value = defaultValue;
  return InputQuery(caption, prompt, value) ? value : defaultValue;
}

QString MsgDlgButtonCaption(TMsgDlgBtn button) {
  switch (button) {
    case mbYes: return QStringLiteral("&Yes");
    case mbNo: return QStringLiteral("&No");
    case mbOK: return QStringLiteral("OK");
    case mbCancel: return QStringLiteral("Cancel");
    case mbAbort: return QStringLiteral("&Abort");
    case mbRetry: return QStringLiteral("&Retry");
    case mbIgnore: return QStringLiteral("&Ignore");
    case mbAll: return QStringLiteral("&All");
    case mbNoToAll: return QStringLiteral("N&o to All");
    case mbYesToAll: return QStringLiteral("Yes to &All");
    case mbHelp: return QStringLiteral("&Help");
    case mbClose: return QStringLiteral("&Close");
  }
  return {};
}

TModalResult MsgDlgButtonResult(TMsgDlgBtn button) {
  switch (button) {
    case mbYes: return mrYes;
    case mbNo: return mrNo;
    case mbOK: return mrOk;
    case mbCancel: return mrCancel;
    case mbAbort: return mrAbort;
    case mbRetry: return mrRetry;
    case mbIgnore: return mrIgnore;
    case mbAll: return mrAll;
    case mbNoToAll: return mrNoToAll;
    case mbYesToAll: return mrYesToAll;
    case mbHelp: return mrNone;
    case mbClose: return mrClose;
  }
  return mrNone;
}

double SystemNow() {
  const QDateTime now = QDateTime::currentDateTime();
  static const qint64 epoch = QDate(1899, 12, 30).toJulianDay();
  return double(now.date().toJulianDay() - epoch) + now.time().msecsSinceStartOfDay() / 86400000.0;
}

std::uint64_t SystemTickCount() {
  static QElapsedTimer timer = [] {
    QElapsedTimer started;
    started.start();
    return started;
  }();
  return std::uint64_t(timer.elapsed());
}
