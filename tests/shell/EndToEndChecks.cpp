// The checks on what shut-down saved. Grid widths are saved by the settings store's stage of
// shut-down; the checks of what it writes belong with that stage and grow with it.
#include "EndToEndChecks.h"

#include <QFileInfo>
#include <gtest/gtest.h>

void CheckSavedGridSettings(const QString& appFolder) {
  // Shut-down's save of the grid widths writes settings.ini through (its [check] probe), so the
  // file is there even for an application without grids.
  EXPECT_TRUE(QFileInfo(appFolder + QStringLiteral("/settings.ini")).isFile());
}
