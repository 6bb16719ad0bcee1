// The real kelvat binary runs an application's script: started under the test X display on a
// fixture application, its script's main block leaves a line in the program's output, which the
// test keeps in a file and reads once the main window has been closed.
#include "TestServers.h"
#include "X11Windows.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

void CopyTree(const QString& from, const QString& to) {
  QDir source(from);
  QDir().mkpath(to);
  for (const QString& file : source.entryList(QDir::Files))
    QFile::copy(source.filePath(file), to + QLatin1Char('/') + file);
  for (const QString& dir : source.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    CopyTree(source.filePath(dir), to + QLatin1Char('/') + dir);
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
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), displayName);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), app.filePath(QStringLiteral(".config")));
  kelvat.setProcessEnvironment(environment);
  kelvat.setStandardOutputFile(trace);
  kelvat.start(QStringLiteral(KELVAT_BINARY_DIR "/src/shell/kelvat"), {app.path()});
  ASSERT_TRUE(kelvat.waitForStarted(10000));

  unsigned long window = 0;
  QElapsedTimer waited;
  waited.start();
  while (!window && waited.elapsed() < 20000 && kelvat.state() == QProcess::Running) {
    QThread::msleep(50);
    window = display.FindWindowOf(kelvat.processId());
  }
  ASSERT_NE(window, 0u) << "no main window appeared";
  display.RequestClose(window);
  const bool ended = kelvat.waitForFinished(20000);
  if (!ended) kelvat.kill();
  ASSERT_TRUE(ended);
  EXPECT_EQ(kelvat.exitCode(), 0);

  QFile file(trace);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
  EXPECT_TRUE(lines.contains(QStringLiteral("main block 42"))) << lines.join('|').toStdString();
  // No compile error box stood in the way (it would have held the program up before the window).
  EXPECT_FALSE(QDir(app.path()).exists(QStringLiteral("Script/script.dcu")));
}
