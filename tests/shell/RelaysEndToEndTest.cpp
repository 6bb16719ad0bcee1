// The real kelvat under the test X display with an application whose script procedures write
// what they receive: typing into an edit, a key its key-down procedure consumes, Ctrl+F, mouse
// presses with shift states, and a double click on an edit holding a web address, which reaches
// a stand-in for the desktop's opener.
#include "KelvatSession.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

namespace {

const QString MainCaption = QStringLiteral("Relays test application");

const char* const FormsXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<main>
  <frmMain Caption="Relays test application" Width="420" Height="300" ScriptEnabled="True"
    dbOnMouseDown="AreaMouseDown">
    <TdbEdit Name="edName" Left="10" Top="10" Width="200" Height="24" TabStop="True" TabOrder="0"
      dbOnKeyDown="NameKeyDown" dbOnKeyPress="NameKeyPress" dbOnChange="NameChange"/>
    <TdbEdit Name="edSite" Left="10" Top="50" Width="300" Height="24" TabStop="True" TabOrder="1"
      dbOnDoubleClick="SiteDoubleClick"/>
    <TdbPanel Name="pnlArea" Left="10" Top="100" Width="300" Height="120" dbOnMouseDown="AreaMouseDown"/>
  </frmMain>
</main>
)";

const char* const Script = R"(procedure NameKeyDown(Sender: String; var Key: Integer; Shift, Alt, Ctrl: Boolean);
begin
  WriteLn('down ' + Sender + ' ' + IntToStr(Key) + ' ' + BoolToStr(Shift, True) + ' ' +
    BoolToStr(Alt, True) + ' ' + BoolToStr(Ctrl, True));
  if Key = 88 then Key := 0;
end;

procedure NameKeyPress(Sender: String; var Key: String);
begin
  WriteLn('press ' + Sender + ' ' + IntToStr(Ord(Key[1])));
end;

procedure NameChange(Sender: String);
begin
  WriteLn('change ' + Sender);
end;

procedure SiteDoubleClick(Sender: String);
begin
  WriteLn('double click ' + Sender);
end;

procedure AreaMouseDown(Sender: String; Left, Right, Middle, Shift, Alt, Ctrl: Boolean; X, Y: Integer);
begin
  WriteLn('mouse ' + Sender + ' ' + BoolToStr(Left, True) + ' ' + BoolToStr(Right, True) + ' ' +
    BoolToStr(Middle, True) + ' ' + BoolToStr(Shift, True) + ' ' + BoolToStr(Alt, True) + ' ' +
    BoolToStr(Ctrl, True) + ' ' + IntToStr(X) + ' ' + IntToStr(Y));
end;

begin
end.
)";

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class RelaysEndToEnd : public TKelvatSession {
protected:
  // Clicks at a point of the main window, with the keys held.
  bool ClickAt(int x, int y, const QString& button, const QStringList& held = {}) const {
    const QString window = QString::number(FWindow);
    if (!XDoTool({"mousemove", "--sync", "--window", window, QString::number(x), QString::number(y)})) return false;
    for (const QString& key : held)
      if (!XDoTool({"keydown", key})) return false;
    const bool clicked = XDoTool({"click", button});
    for (const QString& key : held) XDoTool({"keyup", key});
    return clicked;
  }

  QStringList Output() const {
    return QString::fromUtf8(ReadFile(FOut.filePath(QStringLiteral("output.txt")))).split(QLatin1Char('\n'));
  }
  // Waits until the script wrote the line (or one beginning so), or gives up after a while.
  bool WaitForLine(const QString& line, bool prefix = false) const {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 15000) {
      const QStringList lines = Output();
      if (prefix ? !lines.filter(QRegularExpression("^" + QRegularExpression::escape(line))).isEmpty()
                 : lines.contains(line))
        return true;
      QThread::msleep(50);
    }
    return false;
  }
  std::string Errors() const { return ReadFile(FOut.filePath(QStringLiteral("errors.txt"))).toStdString(); }

  unsigned long FWindow = 0;
};

TEST_F(RelaysEndToEnd, ScriptProceduresReceiveTheEventsOfTheControls) {
  ASSERT_TRUE(WriteFile(FApp.filePath("forms.xml"), FormsXml));
  ASSERT_TRUE(WriteFile(FApp.filePath("Script/script.pas"), Script));
  // The desktop's opener as the program finds it on its PATH: it writes down what it was given.
  const QString bin = FOut.filePath("bin");
  const QString opened = FOut.filePath("opened.txt");
  ASSERT_TRUE(WriteFile(bin + "/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + opened.toUtf8() + "'\n"));
  QFile::setPermissions(bin + "/xdg-open", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  FProcess = std::make_unique<QProcess>();
  QProcessEnvironment environment = KelvatEnvironment(FDisplayName, FOut.filePath(".config"));
  environment.insert("PATH", bin + ":" + environment.value("PATH"));
  environment.remove("BROWSER");
  environment.remove("DEFAULT_BROWSER");
  FProcess->setProcessEnvironment(environment);
  FProcess->setStandardOutputFile(FOut.filePath("output.txt"));
  FProcess->setStandardErrorFile(FOut.filePath("errors.txt"));
  FProcess->setWorkingDirectory(FOut.path());
  FProcess->start(KelvatBinary(), {FApp.path()});
  ASSERT_TRUE(FProcess->waitForStarted(10000));
  FWindow = FDisplay->WaitForWindowOf(*FProcess, MainCaption);
  ASSERT_NE(FWindow, 0u) << "no main window; errors: " << Errors();
  const QString window = QString::number(FWindow);
  ASSERT_TRUE(XDoTool({"windowfocus", "--sync", window}));

  // The show relay focused the first control. "x" is consumed by its key-down procedure: no key
  // press, no change. Ctrl+F gives the key F with Ctrl and the control code 6. (The modifier keys'
  // own key-downs are left out: what the platform reports with them varies.)
  ASSERT_TRUE(XDoTool({"type", "--delay", "40", "aBx"}));
  ASSERT_TRUE(XDoTool({"key", "ctrl+f"}));
  ASSERT_TRUE(WaitForLine("press edName 6")) << Output().join('|').toStdString() << Errors();
  const QStringList typed = Output().filter(QRegularExpression("^(down edName (?!1[67] )|press |change )"));
  EXPECT_EQ(typed,
            (QStringList{"down edName 65 False False False", "press edName 97", "change edName",
                         "down edName 66 True False False", "press edName 66", "change edName",
                         "down edName 88 False False False", "down edName 70 False False True", "press edName 6"}));

  // A press on the form itself is in its client area, under the menu bar: its height follows.
  ASSERT_TRUE(ClickAt(380, 260, "1"));
  ASSERT_TRUE(WaitForLine("mouse frmMain True False False False False False 380 ", true))
      << Output().join('|').toStdString() << Errors();
  const int menuHeight = 260 - Output().filter("mouse frmMain ").first().section(' ', -1).toInt();
  ASSERT_GE(menuHeight, 0);
  ASSERT_LT(menuHeight, 60);

  // Presses on the panel: each button once, with the keys held, at the panel's own points.
  const int y = menuHeight + 150;
  ASSERT_TRUE(ClickAt(160, y, "1", {"shift"}));
  ASSERT_TRUE(ClickAt(60, y, "3", {"ctrl"}));
  ASSERT_TRUE(ClickAt(110, y, "2"));
  ASSERT_TRUE(WaitForLine("mouse pnlArea False False True False False False 100 50"))
      << Output().join('|').toStdString() << Errors();
  EXPECT_EQ(Output().filter("mouse pnlArea "),
            (QStringList{"mouse pnlArea True False False True False False 150 50",
                         "mouse pnlArea False True False False False True 50 50",
                         "mouse pnlArea False False True False False False 100 50"}));

  // An address typed into the other edit opens with the desktop on a double click, as one
  // argument.
  ASSERT_TRUE(XDoTool({"key", "Tab"}));
  ASSERT_TRUE(XDoTool({"type", "--delay", "20", "https://example.org/orders?id=7"}));
  ASSERT_TRUE(XDoTool({"mousemove", "--sync", "--window", window, "100", QString::number(menuHeight + 62)}));
  ASSERT_TRUE(XDoTool({"click", "--repeat", "2", "--delay", "80", "1"}));
  ASSERT_TRUE(WaitForLine("double click edSite")) << Output().join('|').toStdString() << Errors();
  QElapsedTimer timer;
  timer.start();
  while (!QFile::exists(opened) && timer.elapsed() < 15000) QThread::msleep(50);
  EXPECT_EQ(ReadFile(opened), "1\nhttps://example.org/orders?id=7\n") << Errors();

  FDisplay->RequestClose(FWindow);
  ASSERT_TRUE(FProcess->waitForFinished(20000)) << Errors();
  EXPECT_EQ(FProcess->exitCode(), 0) << Errors();
}

}  // namespace
