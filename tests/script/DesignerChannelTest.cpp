// The test plays the designer: it makes the shared block and listens on the socket in a runtime
// folder of its own, has the runner compile a failing script in a "/debug" run, then reads the
// block and receives the notification. The block's name is fixed, so every step that touches it
// runs in this one test, in order, under the designer lock.
#include "FakeDesigner.h"
#include "platform/vcl/RecorderUserInterface.h"
#include "script/Script.h"
#include "script/TfsScript.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace kelvat;

namespace {

bool BlockExists() {
  const int fd = shm_open(DesignerBlockName().toLatin1().constData(), O_RDONLY, 0);
  if (fd >= 0) close(fd);
  return fd >= 0;
}

// Runs the real engine's runner on one script text.
void RunFailingScript(const QTemporaryDir& app, const QByteArray& script, const QString& argument) {
  QDir(app.path()).mkpath(QStringLiteral("Script"));
  QFile f(app.filePath(QStringLiteral("Script/script.pas")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(script);
  f.close();
  TfsScript engine(nullptr);
  TScriptContext context;
  context.AppFolder = app.path() + QLatin1Char('/');
  context.Arguments = {QStringLiteral("kelvat"), argument, app.path()};
  TScript(engine, std::move(context)).RunScript();
}

}  // namespace

TEST(DesignerChannel, PlaysTheDesigner) {
  TDesignerLock lock;
  QTemporaryDir runtime, app;
  ASSERT_TRUE(runtime.isValid() && app.isValid());
  ASSERT_TRUE(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
  auto recorder = std::make_unique<TRecorderUserInterface>();
  TRecorderUserInterface* ui = recorder.get();
  SetUserInterface(std::move(recorder));
  SetAnsiCodePage(1251);

  // No designer: the channel stays closed and creates no block; the box is still shown.
  shm_unlink(DesignerBlockName().toLatin1().constData());
  OpenErrorChannel(0x1234);
  EXPECT_FALSE(ErrorChannelOpen());
  EXPECT_FALSE(BlockExists());
  RunFailingScript(app, "begin\n  x := ;\nend.", QStringLiteral("/debug"));
  EXPECT_EQ(ui->CallsOf(QStringLiteral("MessageDlg")).size(), 1);

  {
    TFakeDesigner designer(runtime.path());
    ASSERT_TRUE(designer.Ready());
    OpenErrorChannel(0x1234);
    ASSERT_TRUE(ErrorChannelOpen());
    EXPECT_EQ(Int32At(designer.Block, DesignerBlockOwnWindow), 0x1234);
    EXPECT_NE(Int32At(designer.Block, DesignerBlockDesignerWindow), 0);

    // A failing compile in a "/debug" run: text, row and column in the block, one datagram.
    ui->Clear();
    RunFailingScript(app, "begin\n  x := ;\nend.", QStringLiteral("/debug"));
    ASSERT_EQ(ui->Calls().size(), 1);
    const QString shown = ui->Calls().first().Text;
    const QString text = designer.Text();
    EXPECT_FALSE(text.isEmpty());
    EXPECT_EQ(shown, QStringLiteral("%1 at %2:%3")
                         .arg(text)
                         .arg(Int32At(designer.Block, DesignerBlockErrorRow))
                         .arg(Int32At(designer.Block, DesignerBlockErrorColumn)));
    EXPECT_EQ(Int32At(designer.Block, DesignerBlockErrorRow), 2);
    const QList<QByteArray> datagrams = designer.Received();
    ASSERT_EQ(datagrams.size(), 1);
    EXPECT_EQ(datagrams.first(), QByteArray::fromHex("010400000000000000000000"));

    // Without "/debug" nothing is reported even while the designer listens.
    std::memset(designer.Block + DesignerBlockErrorRow, 0, 4);
    RunFailingScript(app, "begin\n  x := ;\nend.", QStringLiteral("/DEBUG"));
    EXPECT_TRUE(designer.Received().isEmpty());
    EXPECT_EQ(Int32At(designer.Block, DesignerBlockErrorRow), 0);

    // A long message is cut to 255 characters in the code page, bytes after it left alone; an
    // empty position gives -1 and -1.
    const QString longText = QString(300, QChar(0x0416));  // Cyrillic, one byte in 1251
    SendScriptError(longText, -1, -1);
    EXPECT_EQ(designer.Block[DesignerBlockTextLength], 255);
    EXPECT_EQ(designer.Text(), longText.left(255));
    SendScriptError(QStringLiteral("short"), -1, -1);
    EXPECT_EQ(designer.Text(), QStringLiteral("short"));
    EXPECT_EQ(designer.Block[DesignerBlockText + 5], 0xC6);  // what the long text left there
    EXPECT_EQ(Int32At(designer.Block, DesignerBlockErrorRow), -1);
    EXPECT_EQ(Int32At(designer.Block, DesignerBlockErrorColumn), -1);
    EXPECT_EQ(designer.Received().size(), 2);

    // A designer that clears its identifier gets no notification.
    std::memset(designer.Block + DesignerBlockDesignerWindow, 0, 4);
    SendScriptError(QStringLiteral("quiet"), 1, 1);
    EXPECT_TRUE(designer.Received().isEmpty());

    // Closing leaves the designer's block alive for the designer.
    CloseErrorChannel();
    EXPECT_FALSE(ErrorChannelOpen());
    EXPECT_TRUE(BlockExists());
    SendScriptError(QStringLiteral("closed"), 1, 1);
    EXPECT_EQ(designer.Text(), QStringLiteral("quiet"));
  }

  // A runtime folder others may write to is not trusted.
  {
    TFakeDesigner designer(runtime.path());
    ASSERT_TRUE(designer.Ready());
    ASSERT_EQ(chmod(QFile::encodeName(runtime.path()).constData(), 0777), 0);
    OpenErrorChannel(1);
    EXPECT_FALSE(ErrorChannelOpen());
    chmod(QFile::encodeName(runtime.path()).constData(), 0700);
  }
  // Nor a block or a socket of another user (a test run as root can hand them over).
  if (getuid() == 0) {
    TFakeDesigner designer(runtime.path());
    ASSERT_TRUE(designer.Ready());
    ASSERT_TRUE(designer.GiveBlockTo(65534));
    OpenErrorChannel(1);
    EXPECT_FALSE(ErrorChannelOpen());
    ASSERT_TRUE(designer.GiveBlockTo(0));
    ASSERT_TRUE(designer.GiveSocketTo(65534));
    OpenErrorChannel(1);
    EXPECT_FALSE(ErrorChannelOpen());
    ASSERT_TRUE(designer.GiveSocketTo(0));
    OpenErrorChannel(1);
    EXPECT_TRUE(ErrorChannelOpen());
    CloseErrorChannel();
  }
  SetUserInterface(nullptr);
}
