// What the X server itself says about windows and the keyboard, for the window function tests;
// apart from them because Xlib's names clash with the runtime's (Screen, Time).
#pragma once

#include <QString>

// The parent of a window in the server's window tree; 0 when the window is none.
unsigned long X11ParentOf(const QString& display, unsigned long window);
// The keyboard's locked XKB group.
int X11LockedGroup(const QString& display);
