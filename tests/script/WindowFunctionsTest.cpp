// The window functions and keyboard layouts on a real X display: a private Xvfb of this test (the
// keyboard group it switches must not reach tests typing on the shared display) with Qt on xcb,
// so handles are X11 window ids and the server's own window tree shows what SetParent did.
#include "ScriptHarness.h"
#include "forms/TAForm.h"
#include "forms/TdbPanel.h"
#include "platform/vcl/WidgetBridge.h"
#include "script/globals/WindowFunctions.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QWindow>
#include <memory>

#include "X11State.h"

using namespace kelvat;

namespace {

// Xvfb on a free display, with the application on it for every test of the run.
class TPrivateDisplay : public ::testing::Environment {
public:
  // Runs once, before the first test. If Xvfb is not installed or does not come up, it returns
  // early, FApplication stays null and the tests are skipped instead of failing.
  void SetUp() override {
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) return;
    // With -displayfd 1 the server picks a free display number itself and writes it to its
    // standard output, so no number has to be agreed on beforehand.
    FServer.start(QStringLiteral("Xvfb"),
                  {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                   QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    // Waits for that number, which the server writes once it is ready for connections.
    if (!FServer.waitForStarted(5000) || !FServer.waitForReadyRead(10000)) return;
    // The line holds only the number: "99" and a line break become ":99".
    Name = QStringLiteral(":") + QString::fromLatin1(FServer.readLine().trimmed());
    // Both variables must be set before the QApplication is constructed, because it chooses its
    // platform and connects to the display at that moment.
    qputenv("DISPLAY", Name.toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    // Static because QApplication keeps a reference to argc and the pointer to argv for as long as
    // it lives.
    static int argc = 1;
    static char name[] = "windows_test";
    static char* argv[] = {name, nullptr};
    FApplication = std::make_unique<QApplication>(argc, argv);
  }
  // The application goes first, while its display still exists; killing the server under a running
  // Qt would break the connection it depends on.
  void TearDown() override {
    FApplication.reset();
    FServer.kill();
    FServer.waitForFinished(5000);
  }
  bool Up() const { return FApplication != nullptr; }
  // The display in the form ":99", also handed to the helpers that ask the server directly and to
  // setxkbmap.
  QString Name;

private:
  QProcess FServer;
  std::unique_ptr<QApplication> FApplication;
};

// Processes events until the widget's window is on the screen.
bool WaitForExposed(QWidget* widget) {
  // Gives up after ten seconds and returns false. A null widget or one without a window yet is not
  // an error: the loop goes on, as the window may still be created by the events it processes.
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 10000) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    if (widget && widget->windowHandle() && widget->windowHandle()->isExposed()) return true;
  }
  return false;
}

// Registered while static objects are set up, so before the tests are run. Google Test owns and
// deletes the environment; this pointer is just for the tests to reach it.
TPrivateDisplay* const Server = static_cast<TPrivateDisplay*>(::testing::AddGlobalTestEnvironment(new TPrivateDisplay));

// Joins the script harness, which brings the engine, with the display: scripts act on forms, and
// the results are checked in Qt and in the X server.
class WindowFunctions : public ::testing::Test, public TScriptHarness {
protected:
  // The skip leaves SetUp at once, so no script runtime is installed when there is no display.
  void SetUp() override {
    if (!Server->Up()) GTEST_SKIP() << "no Xvfb";
    InstallScriptRuntime(true);
  }
  std::string Run(const QString& source) { return RunText(source).toStdString(); }
  // A compile error comes back as the result, so a comparison with the expected output shows it.
  QString RunText(const QString& source) {
    Out.clear();
    E.SetText(source);
    if (!E.Compile()) return QStringLiteral("compile error: ") + E.ErrorMsg();
    return Executed();
  }
  // The X server's parent of a window, once Qt's requests have reached it.
  unsigned long ParentOf(unsigned long window) {
    QApplication::sync();
    return X11ParentOf(Server->Name, window);
  }
};

TEST_F(WindowFunctions, FindByClassAndTitleThenMoveIntoAPanelAndBack) {
  TAForm main(nullptr), child(nullptr);
  main.SetName(QStringLiteral("frmMain"));
  main.SetCaption(QStringLiteral("Kelvat"));
  main.SetBounds(0, 0, 600, 400);
  auto* panel = new TdbPanel(&main);
  panel->SetParent(&main);
  panel->SetBounds(10, 10, 400, 300);
  child.SetName(QStringLiteral("frmOrders"));
  child.SetCaption(QStringLiteral("Orders"));
  child.SetBounds(50, 60, 200, 150);
  main.Show();
  child.Show();
  // The window must be on the screen before handles are compared and the window is moved into
  // another one.
  ASSERT_TRUE(WaitForExposed(WidgetOf(&child)));
  E.Host().AddObject(QStringLiteral("Main"), &main, QStringLiteral("TAForm"));
  E.Host().AddObject(QStringLiteral("Orders"), &child, QStringLiteral("TAForm"));
  E.Host().AddObject(QStringLiteral("Panel1"), panel, QStringLiteral("TdbPanel"));

  // The class must match as written, but case in the title does not matter; '0' and '' both stand
  // for any class. No match gives 0, here for a wrong title and for a wrong class. SetParent
  // returns the former parent, which is 0 for a form that stood on its own.
  EXPECT_EQ(Run(QStringLiteral("var H: Integer;\n"
                               "begin\n"
                               "  H := FindWindow('TAForm', 'orders');\n"
                               "  WriteLn(H <> 0, ' ', H = Orders.Handle, ' ', FindWindow('0', 'Orders') = H, ' ', "
                               "FindWindow('', 'ORDERS') = H);\n"
                               "  WriteLn(FindWindow('TAForm', 'Kelvat') = Main.Handle, ' ', FindWindow('TAForm', "
                               "'Notepad'), ' ', FindWindow('Notepad', ''));\n"
                               "  WriteLn('into the panel ', SetParent(H, Panel1.Handle));\n"
                               "end.")),
            "TRUE TRUE TRUE TRUE\nTRUE 0 0\ninto the panel 0\n");
  const unsigned long orders = globals::WindowHandleOf(&child), panelWindow = globals::WindowHandleOf(panel);
  // Asks the server's own tree, so a move that only Qt knew about would not pass.
  EXPECT_EQ(ParentOf(orders), panelWindow);
  EXPECT_TRUE(WidgetOf(&child)->isVisible());

  // The first call sets position and size. In the second, the no-move and no-size flags make the
  // zeros harmless, and it just hides. The third moves to 7, 8 but keeps the width of 120, as its
  // size is ignored. The unknown handle 12345 gives FALSE or 0, whether it is the window or the
  // new parent. The last SetParent returns the panel as the former parent.
  EXPECT_EQ(
      Run(QStringLiteral(
          "begin\n"
          "  WriteLn(SetWindowPos(Orders.Handle, HWND_TOP, 5, 6, 120, 80, SWP_NOACTIVATE), ' ',\n"
          "    Orders.Left, ' ', Orders.Top, ' ', Orders.Width, ' ', Orders.Height);\n"
          "  WriteLn(SetWindowPos(Orders.Handle, 0, 0, 0, 0, 0, SWP_NOMOVE + SWP_NOSIZE + SWP_HIDEWINDOW), ' ', "
          "Orders.Visible);\n"
          "  WriteLn(SetWindowPos(Orders.Handle, 0, 7, 8, 0, 0, SWP_NOSIZE + SWP_SHOWWINDOW + SWP_NOACTIVATE), ' ',\n"
          "    Orders.Visible, ' ', Orders.Left, ' ', Orders.Top, ' ', Orders.Width);\n"
          "  WriteLn(SetWindowPos(12345, 0, 0, 0, 0, 0, 0), ' ', SetParent(12345, 0), ' ', SetParent(Orders.Handle, "
          "12345));\n"
          "  Orders.Visible := False; Orders.Show;\n"
          "  WriteLn('back out ', SetParent(Orders.Handle, 0) = Panel1.Handle);\n"
          "end.")),
      "TRUE 5 6 120 80\nTRUE FALSE\nTRUE TRUE 7 8 120\nFALSE 0 0\nback out TRUE\n");
  QApplication::processEvents();
  EXPECT_TRUE(WidgetOf(&child)->isWindow());
  // The handle taken before the moves is used again. The check asks only that the panel is no
  // longer the parent, since which window takes its place is not the point here.
  EXPECT_NE(ParentOf(orders), panelWindow);
}

// A form put into a panel is no child of it when the panel goes: the form keeps its window.
TEST_F(WindowFunctions, APanelFreedWithAFormInsideLeavesTheFormItsWindow) {
  TAForm main(nullptr), child(nullptr);
  main.SetBounds(0, 0, 300, 200);
  auto* panel = new TdbPanel(&main);
  panel->SetParent(&main);
  panel->SetBounds(0, 0, 200, 100);
  main.Show();
  child.Show();
  ASSERT_TRUE(WaitForExposed(WidgetOf(&child)));
  // Called from C++ directly, without a script; 0 is again the former parent of a free-standing
  // form.
  EXPECT_EQ(globals::SetParent(globals::WindowHandleOf(&child), globals::WindowHandleOf(panel)), 0u);
  // Qt deletes child widgets together with their parent, so the form's widget must be taken out of
  // the panel before the panel's own widget goes.
  delete panel;
  ASSERT_NE(WidgetOf(&child), nullptr);
  EXPECT_TRUE(WidgetOf(&child)->isWindow());
  // Reaching the window title through the form shows that the form is still tied to a live widget,
  // not just that some widget remains.
  child.SetCaption(QStringLiteral("still here"));
  child.Show();
  EXPECT_EQ(WidgetOf(&child)->windowTitle(), QStringLiteral("still here"));
}

TEST_F(WindowFunctions, KeyboardLayoutsSwitchByLanguage) {
  // Sets up three keyboard groups: 0 is us, 1 is ru and 2 is es. The variants are matched by
  // position, so the two leading commas give cat to the third layout alone. The test cannot go on
  // if setxkbmap fails.
  ASSERT_EQ(QProcess::execute(QStringLiteral("setxkbmap"),
                              {QStringLiteral("-display"), Server->Name, QStringLiteral("-layout"),
                               QStringLiteral("us,ru,es"), QStringLiteral("-variant"), QStringLiteral(",,cat")}),
            0);
  struct TCase {
    const char* Language;
    const char* Result;
    int Group;  // locked afterwards
  };
  // The order matters, as each case starts from the group the one before it left. Russian, English
  // and Catalan move to 1, 0 and 2; the three refusals after them must all stay at 2. The last one
  // asks for 25 + 1024 = 1049, which must not be cut down to the Russian 25.
  const TCase cases[] = {
      {"LANG_RUSSIAN", "TRUE", 1},         {"LANG_ENGLISH", "TRUE", 0}, {"LANG_CATALAN", "TRUE", 2},
      {"LANG_SPANISH", "FALSE", 2},         // the only Spanish layout is the Catalan variant
      {"LANG_GERMAN", "FALSE", 2},          // none installed: nothing changes
      {"LANG_RUSSIAN + 1024", "FALSE", 2},  // a whole language identifier is no primary one
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Run(QStringLiteral("begin WriteLn(ChangeKeyboardLayout(%1)); end.").arg(QLatin1String(c.Language))),
              std::string(c.Result) + "\n")
        << c.Language;
    // Read from the server as well, because the returned TRUE or FALSE alone does not show which
    // group is locked.
    EXPECT_EQ(X11LockedGroup(Server->Name), c.Group) << c.Language;
  }
}

}  // namespace
