// The size of a top-level window as the X server has it, for the end-to-end test of the loader.
#pragma once

#include <QSize>
#include <QString>

// Width and height of the window on the named display; an empty size when it cannot be read.
QSize X11WindowSize(const QString& displayName, unsigned long window);
