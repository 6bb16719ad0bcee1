// A debug dump of every form's control tree, for checking a running application from outside: when
// KELVAT_CONTROL_DUMP names a file, the program writes the forms and their controls there as JSON
// when its message loop ends (class, name, parent, bounds, visibility, tab order, text and the
// control that had the focus).
#pragma once

#include <QJsonDocument>
#include <QString>

// Every form on the screen with its controls in their owner's order.
QJsonDocument ControlTreeDump();
// Writes the dump to the file KELVAT_CONTROL_DUMP names; does nothing when it is not set.
void WriteControlDumpIfAsked();
