// The checks on what shut-down saved. Grid widths are saved by the settings store's stage of
// shut-down; the checks of what it writes belong with that stage and grow with it.
#include "EndToEndChecks.h"

#include <gtest/gtest.h>
#include <QFileInfo>

void CheckSavedGridSettings(const QString& appFolder) {
  // settings.ini is written only when a value changed; no grid has run its query, so shut-down
  // had nothing to write and made no file.
  EXPECT_FALSE(QFileInfo::exists(appFolder + QStringLiteral("/settings.ini")));
}
