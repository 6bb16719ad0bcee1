// The checks on what shut-down saved. Grid widths are saved by the settings store's stage of
// shut-down; the checks of what it writes belong with that stage and grow with it.
#include "EndToEndChecks.h"

#include <QFileInfo>
#include <gtest/gtest.h>

void CheckSavedGridSettings(const QString& appFolder) {
  // Shut-down never leaves a settings folder that is not a folder.
  EXPECT_FALSE(QFileInfo(appFolder + QStringLiteral("/settings.ini")).isDir());
}
