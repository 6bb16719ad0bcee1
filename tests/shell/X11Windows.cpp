// Xlib for the end-to-end tests.
#include "X11Windows.h"

#include <QElapsedTimer>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {
// Finds, measures and closes the windows of another process over one Xlib connection, opened by
// the constructor and held as a void pointer that is cast back here. WindowsOf picks a process's
// windows from the root's children, and the two waiting methods call it every 50 ms and compare
// titles. The methods need an open connection, which IsOpen reports.
Display* D(void* display) { return static_cast<Display*>(display); }

// Windows come and go while the tests look at them (a program's first windows are often
// replaced), so a request on a window that has just gone is expected. Xlib's default handler
// would end the test process there, leaving the program under test running.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }
}  // namespace

TX11Display::TX11Display(const QString& name) : FDisplay(XOpenDisplay(name.toLocal8Bit().constData())) {
  // The handler belongs to the whole process, not to this connection, and stays set after the
  // object is gone.
  XSetErrorHandler(IgnoreXErrors);
}

TX11Display::~TX11Display() {
  if (FDisplay) XCloseDisplay(D(FDisplay));
}

QList<unsigned long> TX11Display::WindowsOf(qint64 pid) const {
  Display* display = D(FDisplay);
  QList<unsigned long> found;
  // True means the atom is looked up but not created. If it does not exist, no window on this
  // server can carry the property.
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
  if (pidAtom == None) return found;
  Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
  unsigned count = 0;
  // Only direct children of the root are returned, from the bottom of the stacking order to the
  // top.
  if (!XQueryTree(display, root, &root, &parent, &children, &count)) return found;
  for (unsigned i = 0; i < count; ++i) {
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    // Xlib delivers 32-bit property items as longs, even where a long has 64 bits, hence the read
    // through unsigned long. A missing or differently typed property also returns Success, but
    // with no items, which the items == 1 test rules out.
    if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                           &data) == Success &&
        data) {
      XWindowAttributes attributes;
      if (items == 1 && *reinterpret_cast<unsigned long*>(data) == static_cast<unsigned long>(pid) &&
          XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
        found.append(children[i]);
      XFree(data);
    }
  }
  if (children) XFree(children);
  return found;
}

unsigned long TX11Display::FindWindowOf(qint64 pid) const {
  const QList<unsigned long> windows = WindowsOf(pid);
  return windows.isEmpty() ? 0 : windows.first();
}

unsigned long TX11Display::WaitForWindowOtherThan(const QProcess& process, const QString& title, int timeoutMs) const {
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < timeoutMs && process.state() == QProcess::Running) {
    // An untitled window also counts as different from a non-empty title, since WindowTitle gives
    // an empty string for it.
    for (unsigned long window : WindowsOf(process.processId()))
      if (WindowTitle(window) != title) return window;
    QThread::msleep(50);
  }
  return 0;
}

unsigned long TX11Display::WaitForWindowOf(const QProcess& process, const QString& title, int timeoutMs) const {
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < timeoutMs && process.state() == QProcess::Running) {
    // A modal form shows beside the main window: every window of the process is looked at.
    for (const unsigned long window : WindowsOf(process.processId()))
      if (title.isEmpty() || WindowTitle(window) == title) return window;
    QThread::msleep(50);
  }
  return 0;
}

QString TX11Display::WindowTitle(unsigned long window) const {
  char* name = nullptr;
  QString title;
  // Xlib allocates the name, so it must be released with XFree. A window without a name and one
  // that has gone both end as an empty title.
  if (XFetchName(D(FDisplay), window, &name) && name) {
    title = QString::fromLocal8Bit(name);
    XFree(name);
  }
  return title;
}

QRect TX11Display::WindowRect(unsigned long window) const {
  Display* display = D(FDisplay);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return QRect();
  int x = 0, y = 0;
  Window child = 0;
  // The x and y in the attributes are relative to the parent window, so the window's own corner
  // (0, 0) is translated to root coordinates instead.
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  return QRect(x, y, attributes.width, attributes.height);
}

QSize TX11Display::ScreenSize() const {
  Display* display = D(FDisplay);
  return QSize(DisplayWidth(display, DefaultScreen(display)), DisplayHeight(display, DefaultScreen(display)));
}

void TX11Display::RequestClose(unsigned long window) const {
  Display* display = D(FDisplay);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the event goes to the client that created the window. That program
  // decides how to react, so the window may stay open.
  XSendEvent(display, window, False, NoEventMask, &event);
  // XSendEvent only queues the request, and no reply is awaited here that would push it out.
  XFlush(display);
}
