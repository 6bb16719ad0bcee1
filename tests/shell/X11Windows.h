// The few X11 operations the end-to-end tests need, kept apart because Xlib's macros clash with
// other headers: finding a process's top-level window and asking it to close.
#pragma once

#include <QList>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QtGlobal>

class TX11Display {
public:
  explicit TX11Display(const QString& name);
  ~TX11Display();
  bool IsOpen() const { return FDisplay != nullptr; }
  // The viewable top-level windows of the process (by its _NET_WM_PID), and the first or 0.
  QList<unsigned long> WindowsOf(qint64 pid) const;
  unsigned long FindWindowOf(qint64 pid) const;
  QString WindowTitle(unsigned long window) const;
  // Where the window is on the screen and how large it is, and the screen's size.
  QRect WindowRect(unsigned long window) const;
  QSize ScreenSize() const;
  // Waits while the process runs for its viewable top-level window with the title (any title when
  // empty); 0 when none came within the time.
  unsigned long WaitForWindowOf(const QProcess& process, const QString& title = QString(), int timeoutMs = 30000) const;
  // Waits the same way for a window whose title is not the given one (a box over the main window).
  unsigned long WaitForWindowOtherThan(const QProcess& process, const QString& title, int timeoutMs = 30000) const;
  // What a window manager sends when the user clicks the close box.
  void RequestClose(unsigned long window) const;

private:
  void* FDisplay;
};
