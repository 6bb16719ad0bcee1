// What the end-to-end run leaves in the application folder after the main window closed.
#pragma once

#include <QString>

// Checks the grid column widths that shut-down saved into the folder's settings.
void CheckSavedGridSettings(const QString& appFolder);
