// Xlib's window attributes, kept in a file of their own because Xlib's macros clash with Qt's.
#include "X11Geometry.h"

#include <X11/Xlib.h>

QSize X11WindowSize(const QString& displayName, unsigned long window) {
  Display* display = XOpenDisplay(displayName.toLocal8Bit().constData());
  if (!display) return {};
  XWindowAttributes attributes;
  QSize size;
  if (XGetWindowAttributes(display, window, &attributes)) size = QSize(attributes.width, attributes.height);
  XCloseDisplay(display);
  return size;
}
