// The real kelvat on application folders under the test X display: a forms.xml with a main form
// and two further forms shows the main window with its caption and client size; a malformed
// forms.xml ends the program with a message naming the problem and a non-zero exit code.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

#include "TestServers.h"
#include "X11Geometry.h"
#include "X11Windows.h"

namespace {

QString CopyFixture(const QString& name, const QTemporaryDir& into) {
  const QDir source(QStringLiteral(KELVAT_FIXTURES "/forms/") + name);
  for (const QString& file : source.entryList(QDir::Files)) QFile::copy(source.filePath(file), into.filePath(file));
  return into.path();
}

class TKelvatRun {
 public:
  TKelvatRun(const QString& displayName, const QTemporaryDir& app) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), displayName);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), app.filePath(QStringLiteral(".config")));
    // The X keyboard library copies bounded, unterminated names with strndup, which is sound but
    // fails the sanitizer's strict string checks; the rest of the sanitizer stays on.
    QString asan = environment.value(QStringLiteral("ASAN_OPTIONS"));
    asan.replace(QStringLiteral("strict_string_checks=1"), QStringLiteral("strict_string_checks=0"));
    if (!asan.isEmpty()) environment.insert(QStringLiteral("ASAN_OPTIONS"), asan);
    FProcess.setProcessEnvironment(environment);
    FProcess.start(QStringLiteral(KELVAT_BINARY_DIR "/src/app/kelvat"), {app.path()});
  }
  ~TKelvatRun() {
    if (FProcess.state() != QProcess::NotRunning) {
      FProcess.kill();
      FProcess.waitForFinished(5000);
    }
  }

  // The process's first viewable top-level window, waiting up to 20 s.
  unsigned long WaitForWindow(const TX11Display& display) { return display.WaitForWindowOf(FProcess); }

  bool WaitForEnd() {
    const bool ended = FProcess.waitForFinished(20000);
    FErrors += QString::fromLocal8Bit(FProcess.readAllStandardError());
    return ended;
  }
  QString Errors() {
    FErrors += QString::fromLocal8Bit(FProcess.readAllStandardError());
    return FErrors;
  }

  QProcess FProcess;
  QString FErrors;
};

class FormsEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    KELVAT_REQUIRE_DISPLAY(displayName);
    FDisplayName = displayName;
    ASSERT_TRUE(FApp.isValid());
    FDisplay = std::make_unique<TX11Display>(FDisplayName);
    ASSERT_TRUE(FDisplay->IsOpen()) << "cannot open " << FDisplayName.toStdString();
  }

  // Starts kelvat on a copy of the fixture folder, so the run may write next to it.
  TKelvatRun& Start(const char* fixture) {
    CopyFixture(QString::fromLatin1(fixture), FApp);
    FRun = std::make_unique<TKelvatRun>(FDisplayName, FApp);
    EXPECT_TRUE(FRun->FProcess.waitForStarted(10000));
    return *FRun;
  }

  QString FDisplayName;
  QTemporaryDir FApp;
  std::unique_ptr<TX11Display> FDisplay;
  std::unique_ptr<TKelvatRun> FRun;
};

TEST_F(FormsEndToEnd, MainWindowShowsWithItsCaptionAndClientSize) {
  TKelvatRun& run = Start("three-forms");
  const unsigned long window = run.WaitForWindow(*FDisplay);
  ASSERT_NE(window, 0u) << "no main window appeared; errors: " << run.Errors().toStdString();
  EXPECT_EQ(FDisplay->WindowTitle(window), QStringLiteral("Orders and deliveries"));
  // No window manager runs on the test display, so the window is the form without a frame: the
  // client area and, above it, the main menu.
  const QSize size = X11WindowSize(FDisplayName, window);
  EXPECT_EQ(size.width(), 520);
  EXPECT_GE(size.height(), 360);
  EXPECT_LE(size.height(), 360 + 60);

  FDisplay->RequestClose(window);
  ASSERT_TRUE(run.WaitForEnd()) << "kelvat did not end after its main window was closed";
  EXPECT_EQ(run.FProcess.exitCode(), 0) << run.Errors().toStdString();
}

TEST_F(FormsEndToEnd, MalformedFormsXmlEndsWithAMessageAndAnErrorCode) {
  TKelvatRun& run = Start("malformed-forms");
  // The message is shown in a box and written to the error output; closing the box ends the run.
  const unsigned long box = run.WaitForWindow(*FDisplay);
  if (box) FDisplay->RequestClose(box);
  ASSERT_TRUE(run.WaitForEnd()) << "kelvat did not end after the error";
  EXPECT_NE(run.FProcess.exitCode(), 0);
  const QString errors = run.Errors();
  EXPECT_TRUE(errors.contains(QDir::toNativeSeparators(FApp.filePath(QStringLiteral("forms.xml"))))) << errors.toStdString();
  EXPECT_TRUE(errors.contains(QStringLiteral("not well-formed XML at line 4"))) << errors.toStdString();
}

}  // namespace
