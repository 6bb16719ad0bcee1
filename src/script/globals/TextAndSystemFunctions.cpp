// The global functions on text, numbers and ISO weeks, and the system services scripts ask for:
// the user's and the computer's names, the disk serial, the tick counter, pauses, the clipboard,
// message boxes, the program's command line and expressions evaluated in the script.
#include "script/globals/ArgumentConversion.h"
#include "script/globals/GlobalFunctions.h"
#include "script/globals/KeyboardLayouts.h"
#include "script/globals/VolumeSerial.h"
#include "script/globals/WindowFunctions.h"

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/UserInterface.h"
#include "script/ScriptDispatcher.h"

#include <pwd.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QThread>

namespace kelvat {

using namespace globals;

namespace {

// The calendar day of a day number (days since 30 December 1899).
QDate DateOf(double value) { return QDate(1899, 12, 30).addDays(qint64(std::floor(value))); }

// The first character of a separator text; the locale's when it is empty.
QChar SeparatorArg(const TVariant& value, QChar fallback) {
  const QString text = LenientText(value);
  return text.isEmpty() ? fallback : text[0];
}

Currency StrToCurrency(const QString& text, QChar decimal, QChar thousands) {
  TFormatSettings settings = TFormatSettings::Create();
  settings.DecimalSeparator = decimal;
  settings.ThousandSeparator = thousands;
  // Grouped amounts ("1.234,56") read as their number; the library's parser takes no groups.
  QString plain = text;
  if (thousands != decimal) plain.remove(thousands);
  return StrToCurr(plain, settings);
}

QString UserName() {
  if (const passwd* entry = getpwuid(geteuid())) return QString::fromLocal8Bit(entry->pw_name);
  return QString();
}

QString ComputerName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return QString();
  return QString::fromLocal8Bit(name);
}

using TCall = TScriptDispatcher::TCall;

}  // namespace

void AddTextAndSystemFunctions(TScriptDispatcher& d, std::function<QStringList()> arguments,
                               std::function<TVariant(const QString&)> evaluate) {
  const QString g;
  auto add = [&](const char* name, TCall call) { d.AddMethod(g, QString::fromLatin1(name), std::move(call)); };
  // Text outside ASCII is hashed as its UTF-8 bytes.
  add("StrToMD5", [](TObject*, QList<TVariant>& a) {
    return TVariant(QString::fromLatin1(
        QCryptographicHash::hash(LenientText(Arg(a, 0)).toUtf8(), QCryptographicHash::Md5).toHex().toUpper()));
  });
  add("WeekOfTheYear",
      [](TObject*, QList<TVariant>& a) { return TVariant(DateOf(Arg(a, 0).ToDouble()).weekNumber()); });
  add("WeekOfTheYear2", [](TObject*, QList<TVariant>& a) {
    int year = 0;
    const int week = DateOf(Arg(a, 0).ToDouble()).weekNumber(&year);
    if (a.size() < 2) a.resize(2);
    a[1] = TVariant(year);
    return TVariant(week);
  });
  add("StrToCurrency", [](TObject*, QList<TVariant>& a) {
    const TFormatSettings locale = TFormatSettings::Create();
    return TVariant(StrToCurrency(StrictText(Arg(a, 0)), SeparatorArg(Arg(a, 1), locale.DecimalSeparator),
                                  SeparatorArg(Arg(a, 2), locale.ThousandSeparator)));
  });
  add("DecimalSeparator",
      [](TObject*, QList<TVariant>&) { return TVariant(QString(TFormatSettings::Create().DecimalSeparator)); });
  add("RGB", [](TObject*, QList<TVariant>& a) {
    const unsigned r = unsigned(Arg(a, 0).ToInteger()) & 0xFF, g = unsigned(Arg(a, 1).ToInteger()) & 0xFF,
                   b = unsigned(Arg(a, 2).ToInteger()) & 0xFF;
    return TVariant(r | g << 8 | b << 16);
  });
  add("GetUserName", [](TObject*, QList<TVariant>&) { return TVariant(UserName()); });
  add("GetComputerName", [](TObject*, QList<TVariant>&) { return TVariant(ComputerName()); });
  add("GetTickCount", [](TObject*, QList<TVariant>&) { return TVariant(unsigned(UI().TickCount())); });
  add("Sleep", [](TObject*, QList<TVariant>& a) {
    QThread::msleep(quint32(Arg(a, 0).ToInt64()));
    return TVariant(0);
  });
  add("ClipboardSet", [](TObject*, QList<TVariant>& a) {
    UI().SetClipboardText(StrictText(Arg(a, 0)));
    return TVariant(0);
  });
  add("GetHardDiskSerial",
      [](TObject*, QList<TVariant>& a) { return TVariant(HardDiskSerial(LenientText(Arg(a, 0)))); });
  add("MessageBox", [](TObject*, QList<TVariant>& a) {
    return TVariant(UI().MessageBox(LenientText(Arg(a, 0)), LenientText(Arg(a, 1)), unsigned(Arg(a, 2).ToInteger())));
  });
  // The box comes before every window and closes itself; a time-out of 0 waits for the user.
  add("MessageDlgTimeOut", [](TObject*, QList<TVariant>& a) {
    const unsigned flags = quint32(Arg(a, 2).ToInt64()) | MB_SYSTEMMODAL | MB_SETFOREGROUND;
    return TVariant(
        UI().MessageBox(LenientText(Arg(a, 0)), LenientText(Arg(a, 1)), flags, quint32(Arg(a, 3).ToInt64())));
  });
  add("ChangeKeyboardLayout",
      [](TObject*, QList<TVariant>& a) { return TVariant(ChangeKeyboardLayout(Arg(a, 0).ToInteger())); });
  // Window handles travel as integers; the X11 ids fit in 32 bits.
  auto handle = [](const TVariant& value) { return quint32(value.ToInt64()); };
  add("FindWindow", [](TObject*, QList<TVariant>& a) {
    return TVariant(qint64(FindWindow(LenientText(Arg(a, 0)), LenientText(Arg(a, 1)))));
  });
  add("SetParent", [handle](TObject*, QList<TVariant>& a) {
    return TVariant(qint64(SetParent(handle(Arg(a, 0)), handle(Arg(a, 1)))));
  });
  add("SetWindowPos", [handle](TObject*, QList<TVariant>& a) {
    return TVariant(SetWindowPos(handle(Arg(a, 0)), Arg(a, 1).ToInteger(), Arg(a, 2).ToInteger(), Arg(a, 3).ToInteger(),
                                 Arg(a, 4).ToInteger(), Arg(a, 5).ToInteger(), quint32(Arg(a, 6).ToInt64())));
  });
  // The same handles as the window functions take.
  for (const char* cls : {"TAForm", "TdbPanel"})
    d.AddProperty(QString::fromLatin1(cls), QStringLiteral("Handle"),
                  [](TObject* self) { return TVariant(qint64(WindowHandleOf(&Self<TControl>(self)))); });
  add("Calculator", [evaluate](TObject*, QList<TVariant>& a) {
    if (!evaluate) throw Exception(QStringLiteral("The script engine is not available"));
    return evaluate(LenientText(Arg(a, 0)));
  });
  add("ClipboardGet", [](TObject*, QList<TVariant>&) { return TVariant(UI().ClipboardText()); });
  add("ParamCount", [arguments](TObject*, QList<TVariant>&) {
    return TVariant(int(std::max<qsizetype>(0, arguments().size() - 1)));
  });
  add("ParamStr", [arguments](TObject*, QList<TVariant>& a) {
    const int index = Arg(a, 0).ToInteger();
    if (index == 0) return TVariant(QCoreApplication::applicationFilePath());
    const QStringList list = arguments();
    return TVariant(index > 0 && index < list.size() ? list[index] : QString());
  });
}

}  // namespace kelvat
