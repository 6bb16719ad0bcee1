// The window functions scripts call with window handles: FindWindow, SetParent and SetWindowPos.
// A handle is the native window id of one of this program's widgets (the X11 window id on an X
// display), so the handles a script gets from a control and from FindWindow are the same numbers.
// Only this program's own windows are found and moved: other programs' windows are the desktop's
// business on Linux, and the window manager has the last word on where a top-level window goes.
#pragma once

#include <QString>

class TControl;

namespace kelvat::globals {

// The handle of a control's window, made on demand; 0 when it cannot have one (no widgets).
quint32 WindowHandleOf(TControl* control);

// The first top-level window of the program whose class (a form's class name, else the widget's
// own class) and title match, letter case ignored; an empty text or "0" matches any. Shown
// windows come before hidden ones. 0 when none matches.
quint32 FindWindow(const QString& className, const QString& windowName);

// Puts the child window into newParent's (none: makes it a top-level window again), keeping its
// position now counted in the new parent and whether it shows. Returns the previous parent's
// handle (0 for a top-level window), 0 when either handle names no window of the program. A
// window taken into another leaves it again before that one goes, so it is never freed with it.
quint32 SetParent(quint32 child, quint32 newParent);

// Moves, sizes, restacks, shows or hides the window as the SWP_ flags say; insertAfter is HWND_TOP
// (0), HWND_BOTTOM (1), HWND_TOPMOST (-1), HWND_NOTOPMOST (-2) or a sibling's handle. A control's
// window moves through its control, so its Left, Top, Width, Height and Visible follow. False when
// the handle names no window of the program.
bool SetWindowPos(quint32 window, qint32 insertAfter, int x, int y, int cx, int cy, quint32 flags);

}  // namespace kelvat::globals
