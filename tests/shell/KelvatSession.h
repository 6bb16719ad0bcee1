// The frame of the end-to-end tests that drive the real kelvat with xdotool: an application folder
// and an output folder of the test's own, the test display, the program's process (killed should
// the test end while it runs) and xdotool run on that display.
#pragma once

#include "KelvatRun.h"
#include "TestServers.h"
#include "X11Windows.h"

#include <gtest/gtest.h>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

class TKelvatSession : public ::testing::Test {
protected:
  void SetUp() override {
    KELVAT_REQUIRE_DISPLAY(displayName);
    ASSERT_TRUE(FApp.isValid() && FOut.isValid());
    ASSERT_FALSE(KelvatBinary().isEmpty()) << "no kelvat binary in " KELVAT_BINARY_DIR;
    FDisplayName = displayName;
    FDisplay = std::make_unique<TX11Display>(displayName);
    ASSERT_TRUE(FDisplay->IsOpen()) << "cannot open " << displayName.toStdString();
  }
  void TearDown() override {
    if (FProcess && FProcess->state() != QProcess::NotRunning) {
      FProcess->kill();
      FProcess->waitForFinished(5000);
    }
  }

  // Runs xdotool on the test display; false when it failed.
  bool XDoTool(const QStringList& arguments) const {
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), FDisplayName);
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral("xdotool"), arguments);
    return tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
  }

  QTemporaryDir FApp, FOut;
  QString FDisplayName;
  std::unique_ptr<TX11Display> FDisplay;
  std::unique_ptr<QProcess> FProcess;
};
