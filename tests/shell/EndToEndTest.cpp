// The real kelvat binary on an application folder under the test X display: its main window
// appears, a close request from the window system (what the close box sends) ends the program
// with exit code 0, and what shut-down saves is in the folder afterwards.
#include "EndToEndChecks.h"
#include "TestServers.h"
#include "X11Windows.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Copies a fixture folder so that the run may write settings next to it.
QString CopyFixture(const QString& name, const QTemporaryDir& into) {
  const QDir source(QStringLiteral(KELVAT_FIXTURES "/shell/") + name);
  for (const QString& file : source.entryList(QDir::Files)) QFile::copy(source.filePath(file), into.filePath(file));
  return into.path();
}

}  // namespace

TEST(EndToEnd, MainWindowClosesWithExitCodeZero) {
  KELVAT_REQUIRE_DISPLAY(displayName);
  QTemporaryDir app;
  ASSERT_TRUE(app.isValid());
  CopyFixture(QStringLiteral("minimal"), app);

  TX11Display display(displayName);
  ASSERT_TRUE(display.IsOpen()) << "cannot open " << displayName.toStdString();

  QProcess kelvat;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), displayName);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), app.filePath(QStringLiteral(".config")));
  kelvat.setProcessEnvironment(environment);
  kelvat.setProcessChannelMode(QProcess::ForwardedChannels);
  kelvat.start(QStringLiteral(KELVAT_BINARY_DIR "/src/app/kelvat"), {app.path()});
  ASSERT_TRUE(kelvat.waitForStarted(10000));

  const unsigned long window = display.WaitForWindowOf(kelvat);
  ASSERT_NE(window, 0u) << "no main window appeared";
  EXPECT_FALSE(display.WindowTitle(window).isEmpty());

  display.RequestClose(window);
  const bool ended = kelvat.waitForFinished(20000);
  if (!ended) kelvat.kill();
  ASSERT_TRUE(ended) << "kelvat did not end after its main window was closed";
  EXPECT_EQ(kelvat.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(kelvat.exitCode(), 0);
  CheckSavedGridSettings(app.path());
}
