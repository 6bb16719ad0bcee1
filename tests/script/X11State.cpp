// The server's window tree and keyboard state over a connection of the test's own.
#include "X11State.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace {
// Asks the X server directly, opening a connection for each question and closing it when the
// function returns. A display that cannot be opened gives 0 for the parent and -1 for the group.
struct TConnection {
  explicit TConnection(const QString& name) : D(XOpenDisplay(name.toLocal8Bit().constData())) {}
  ~TConnection() {
    if (D) XCloseDisplay(D);
  }
  Display* D;
};
}  // namespace

unsigned long X11ParentOf(const QString& display, unsigned long window) {
  TConnection x(display);
  if (!x.D) return 0;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(x.D, window, &root, &parent, &children, &count)) return 0;
  // Xlib allocates the child list, and the caller has to free it.
  if (children) XFree(children);
  return parent;
}

int X11LockedGroup(const QString& display) {
  TConnection x(display);
  XkbStateRec state{};
  if (!x.D || XkbGetState(x.D, XkbUseCoreKbd, &state) != Success) return -1;
  return state.locked_group;
}
