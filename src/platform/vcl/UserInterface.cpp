// The installed user-interaction service and the pieces every implementation shares.
#include "platform/vcl/UserInterface.h"

#include "platform/vcl/RecorderUserInterface.h"

#include <QDateTime>
#include <QElapsedTimer>

namespace {

// Gives the runtime its single user-interaction service and the tables and clocks that
// implementations share. UI() resolves the service at each call: the one held in Installed()'s
// slot, or a built-in recorder while the slot is empty, so its callers need no null check.
// SetUserInterface swaps the slot's content and hands the old owner back. The remaining functions
// keep no state of the installed service: they translate message-box flags, button IDs and button
// bits into layouts, captions and modal results, and read the system's date and elapsed time.
std::unique_ptr<IUserInterface>& Installed() {
  static std::unique_ptr<IUserInterface> installed;
  return installed;
}

// Code that runs without a program (tests that install nothing, tools) must never block on a
// dialog, so the default service is a recorder nobody reads.
IUserInterface& BuiltInDefault() {
  // Kept apart from the slot, so SetUserInterface can never pass ownership of this static object
  // to a caller.
  static TRecorderUserInterface recorder;
  return recorder;
}

}  // namespace

// The reference lasts only as long as the installed service does, so fetch it again after a
// SetUserInterface rather than keep it.
IUserInterface& UI() {
  auto& installed = Installed();
  return installed ? *installed : BuiltInDefault();
}

// Moving out first leaves the slot empty before the new owner goes in. Passing null brings the
// built-in recorder back; dropping the returned pointer destroys the previous service.
std::unique_ptr<IUserInterface> SetUserInterface(std::unique_ptr<IUserInterface> ui) {
  std::unique_ptr<IUserInterface> previous = std::move(Installed());
  Installed() = std::move(ui);
  return previous;
}

// InputQuery edits a copy, so a cancelled box returns the default whatever the copy then holds.
QString IUserInterface::InputBox(const QString& caption, const QString& prompt, const QString& defaultValue) {
  QString value = defaultValue;
  return InputQuery(caption, prompt, value) ? value : defaultValue;
}

// Each group of four bits is a number, not a set of flags: 0x124 gives Yes and No, the question
// icon, and default index 1, which is IDNO; without Cancel its EscapeButton stays 0.
TMessageBoxLayout MessageBoxLayoutOf(unsigned flags) {
  TMessageBoxLayout layout;
  switch (flags & 0xF) {
    case MB_OKCANCEL: layout.Buttons = {IDOK, IDCANCEL}; break;
    case MB_ABORTRETRYIGNORE: layout.Buttons = {IDABORT, IDRETRY, IDIGNORE}; break;
    case MB_YESNOCANCEL: layout.Buttons = {IDYES, IDNO, IDCANCEL}; break;
    case MB_YESNO: layout.Buttons = {IDYES, IDNO}; break;
    case MB_RETRYCANCEL: layout.Buttons = {IDRETRY, IDCANCEL}; break;
    case MB_CANCELTRYCONTINUE: layout.Buttons = {IDCANCEL, IDTRYAGAIN, IDCONTINUE}; break;
    default: layout.Buttons = {IDOK}; break;  // MB_OK and the values the system does not know
  }
  // Compared as a whole because MB_ICONEXCLAMATION (0x30) contains the bits of both MB_ICONHAND
  // and MB_ICONQUESTION. Other values keep mtNone.
  switch (flags & 0xF0) {
    case MB_ICONHAND: layout.Icon = TMsgDlgType::mtError; break;
    case MB_ICONQUESTION: layout.Icon = TMsgDlgType::mtConfirmation; break;
    case MB_ICONEXCLAMATION: layout.Icon = TMsgDlgType::mtWarning; break;
    case MB_ICONASTERISK: layout.Icon = TMsgDlgType::mtInformation; break;
    default: break;
  }
  // A default beyond the last button falls back to the first, as the system's box does.
  const int defaultIndex = int((flags >> 8) & 0xF);
  layout.DefaultButton = layout.Buttons.value(defaultIndex < layout.Buttons.size() ? defaultIndex : 0);
  // Escape closes a box only when it has Cancel, or OK alone.
  if (layout.Buttons.contains(IDCANCEL)) layout.EscapeButton = IDCANCEL;
  else if (layout.Buttons == QList<int>{IDOK}) layout.EscapeButton = IDOK;
  return layout;
}

QString MessageBoxButtonCaption(int id) {
  switch (id) {
    case IDOK: return QStringLiteral("OK");
    case IDCANCEL: return QStringLiteral("Cancel");
    case IDABORT: return QStringLiteral("&Abort");
    case IDRETRY: return QStringLiteral("&Retry");
    case IDIGNORE: return QStringLiteral("&Ignore");
    case IDYES: return QStringLiteral("&Yes");
    case IDNO: return QStringLiteral("&No");
    case IDTRYAGAIN: return QStringLiteral("&Try Again");
    case IDCONTINUE: return QStringLiteral("&Continue");
  }
  return {};
}

// Expects one button bit; a combination such as mbYes | mbNo matches no case and gives an empty
// caption.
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

// Whole days come from the difference of Julian day numbers, the fraction from the milliseconds
// since midnight: noon on 1900-01-01 gives 2 + 0.5 = 2.5.
double SystemNow() {
  const QDateTime now = QDateTime::currentDateTime();
  static const qint64 epoch = QDate(1899, 12, 30).toJulianDay();
  return double(now.date().toJulianDay() - epoch) + now.time().msecsSinceStartOfDay() / 86400000.0;
}

// The timer starts at the first call, which therefore returns about 0; only differences between
// two counts mean anything.
std::uint64_t SystemTickCount() {
  static QElapsedTimer timer = [] {
    QElapsedTimer started;
    started.start();
    return started;
  }();
  return std::uint64_t(timer.elapsed());
}
