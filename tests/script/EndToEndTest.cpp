// The real kelvat binary runs an application's script, started under the test X display on a
// fixture application: its script's main block and its close procedure leave lines in the
// program's output, which the test keeps in a file; in a "/debug" run a script that does not compile is reported to the
// designer the test plays, the error box is shown, and start-up goes on once it is closed.
#include "FakeDesigner.h"
#include "TestServers.h"
#include "X11Windows.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdlib>

using namespace kelvat;

namespace {

void CopyTree(const QString& from, const QString& to) {
  QDir source(from);
  QDir().mkpath(to);
  for (const QString& file : source.entryList(QDir::Files))
    QFile::copy(source.filePath(file), to + QLatin1Char('/') + file);
  for (const QString& dir : source.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    CopyTree(source.filePath(dir), to + QLatin1Char('/') + dir);
}

// Starts kelvat on the application folder with its output kept in outputFile.
void StartKelvat(QProcess& kelvat, const QString& display, const QStringList& arguments, const QString& appFolder,
                 const QString& outputFile, const QString& runtimeFolder = QString()) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), display);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), appFolder + QStringLiteral("/.config"));
  if (!runtimeFolder.isEmpty()) environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
  kelvat.setProcessEnvironment(environment);
  kelvat.setStandardOutputFile(outputFile);
  kelvat.start(QStringLiteral(KELVAT_BINARY_DIR "/src/app/kelvat"), arguments);
}

// Closes the window and waits for the program to end; true when it ended with exit code 0.
bool CloseAndEnd(const TX11Display& display, QProcess& kelvat, unsigned long window) {
  display.RequestClose(window);
  const bool ended = kelvat.waitForFinished(20000);
  if (!ended) {
    kelvat.kill();
    kelvat.waitForFinished(5000);
  }
  return ended && kelvat.exitStatus() == QProcess::NormalExit && kelvat.exitCode() == 0;
}

QStringList OutputLines(const QString& outputFile) {
  QFile file(outputFile);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

}  // namespace

TEST(ScriptEndToEnd, MainBlockRunsAtStartUp) {
  KELVAT_REQUIRE_DISPLAY(displayName);
  QTemporaryDir app, out;
  ASSERT_TRUE(app.isValid() && out.isValid());
  CopyTree(QStringLiteral(KELVAT_FIXTURES "/script/traced"), app.path());
  const QString trace = out.filePath(QStringLiteral("trace.txt"));

  TX11Display display(displayName);
  ASSERT_TRUE(display.IsOpen()) << "cannot open " << displayName.toStdString();
  QProcess kelvat;
  StartKelvat(kelvat, displayName, {app.path()}, app.path(), trace);
  ASSERT_TRUE(kelvat.waitForStarted(10000));
  const unsigned long window = display.WaitForWindowOf(kelvat);
  ASSERT_NE(window, 0u) << "no main window appeared";
  EXPECT_TRUE(CloseAndEnd(display, kelvat, window));

  const QStringList lines = OutputLines(trace);
  EXPECT_TRUE(lines.contains(QStringLiteral("main block 42"))) << lines.join('|').toStdString();
  // The main form's first showing runs its show procedure with the action "Start", after the
  // main block.
  EXPECT_TRUE(lines.contains(QStringLiteral("shown frmMain Start 42"))) << lines.join('|').toStdString();
  EXPECT_LT(lines.indexOf(QStringLiteral("main block 42")), lines.indexOf(QStringLiteral("shown frmMain Start 42")));
  // The main form's close handler calls its close procedure by name, with the globals the main
  // block left.
  EXPECT_TRUE(lines.contains(QStringLiteral("closed frmMain Start 42"))) << lines.join('|').toStdString();
  // Only a "/debug" run writes the compiled cache.
  EXPECT_FALSE(QDir(app.path()).exists(QStringLiteral("Script/script.dcu")));
}

TEST(ScriptEndToEnd, DebugRunReportsACompileErrorToTheDesigner) {
  KELVAT_REQUIRE_DISPLAY(displayName);
  QTemporaryDir app, out, runtime;
  ASSERT_TRUE(app.isValid() && out.isValid() && runtime.isValid());
  CopyTree(QStringLiteral(KELVAT_FIXTURES "/script/broken"), app.path());
  const QString trace = out.filePath(QStringLiteral("trace.txt"));
  TDesignerLock lock;
  TFakeDesigner designer(runtime.path());
  ASSERT_TRUE(designer.Ready());

  TX11Display display(displayName);
  ASSERT_TRUE(display.IsOpen()) << "cannot open " << displayName.toStdString();
  QProcess kelvat;
  StartKelvat(kelvat, displayName, {QStringLiteral("/debug"), app.path()}, app.path(), trace, runtime.path());
  ASSERT_TRUE(kelvat.waitForStarted(10000));

  const QList<QByteArray> datagrams = designer.Received(20000);
  ASSERT_EQ(datagrams.size(), 1);
  EXPECT_EQ(datagrams.first(), QByteArray::fromHex("010400000000000000000000"));
  EXPECT_NE(Int32At(designer.Block, kelvat::DesignerBlockOwnWindow), 0);
  EXPECT_EQ(Int32At(designer.Block, kelvat::DesignerBlockErrorRow), 3);
  EXPECT_GT(Int32At(designer.Block, kelvat::DesignerBlockErrorColumn), 0);
  EXPECT_TRUE(designer.Text().contains(QStringLiteral("Missing"))) << designer.Text().toStdString();

  // The error box holds start-up; once it is closed the main window appears.
  const unsigned long box = display.WaitForWindowOf(kelvat, QStringLiteral("Script error"));
  ASSERT_NE(box, 0u) << "no error box appeared";
  // Over where the main window, centred on the screen, will appear; not in the screen's corner.
  const QRect boxRect = display.WindowRect(box);
  const QSize screen = display.ScreenSize();
  EXPECT_LE(std::abs(boxRect.center().x() - screen.width() / 2), 40) << boxRect.x() << "," << boxRect.y();
  EXPECT_LE(std::abs(boxRect.center().y() - screen.height() / 2), 80) << boxRect.x() << "," << boxRect.y();
  display.RequestClose(box);
  const unsigned long window = display.WaitForWindowOf(kelvat, QStringLiteral("Broken script application"));
  ASSERT_NE(window, 0u) << "start-up did not go on after the error box";
  EXPECT_TRUE(CloseAndEnd(display, kelvat, window));
  EXPECT_FALSE(OutputLines(trace).contains(QStringLiteral("main block ran")));
}
