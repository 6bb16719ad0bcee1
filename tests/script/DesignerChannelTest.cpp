// The test plays the designer: it makes the shared block and listens on the socket in a runtime
// folder of its own, has the runner compile a failing script in a "/debug" run, then reads the
// block and receives the notification. The block's name is fixed, so every step that touches it
// runs in this one test, in order.
#include "platform/rtl/CodePage.h"
#include "platform/vcl/RecorderUserInterface.h"
#include "script/DesignerChannel.h"
#include "script/Script.h"
#include "script/TfsScript.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace kelvat;

namespace {

std::int32_t Int32At(const unsigned char* block, int offset) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= std::uint32_t(block[offset + i]) << (8 * i);
  return static_cast<std::int32_t>(v);
}

// The designer's side: the block and the socket, removed again when it ends.
class TFakeDesigner {
public:
  explicit TFakeDesigner(const QString& runtimeFolder) {
    const QByteArray name = DesignerBlockName().toLatin1();
    shm_unlink(name.constData());
    FBlockFd = shm_open(name.constData(), O_RDWR | O_CREAT | O_EXCL, 0600);
    if (FBlockFd < 0 || ftruncate(FBlockFd, DesignerBlockSize) != 0) return;
    void* view = mmap(nullptr, DesignerBlockSize, PROT_READ | PROT_WRITE, MAP_SHARED, FBlockFd, 0);
    if (view == MAP_FAILED) return;
    Block = static_cast<unsigned char*>(view);
    std::memset(Block, 0xAB, DesignerBlockSize);

    FPath = QFile::encodeName(runtimeFolder + QLatin1Char('/') + DesignerSocketName());
    FSocket = socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, FPath.constData(), size_t(FPath.size()));
    if (bind(FSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) Block = nullptr;
  }
  ~TFakeDesigner() {
    if (Block) munmap(Block, DesignerBlockSize);
    if (FBlockFd >= 0) close(FBlockFd);
    shm_unlink(DesignerBlockName().toLatin1().constData());
    if (FSocket >= 0) close(FSocket);
    if (!FPath.isEmpty()) unlink(FPath.constData());
  }
  bool Ready() const { return Block != nullptr; }

  // The datagrams waiting, each as its bytes.
  QList<QByteArray> Received() {
    QList<QByteArray> all;
    pollfd p {FSocket, POLLIN, 0};
    while (poll(&p, 1, 200) > 0) {
      char buffer[64];
      const ssize_t n = recv(FSocket, buffer, sizeof buffer, 0);
      if (n < 0) break;
      all << QByteArray(buffer, int(n));
    }
    return all;
  }
  QString Text() const {
    return AnsiDecode(QByteArray(reinterpret_cast<const char*>(Block + DesignerBlockText),
                                 Block[DesignerBlockTextLength]));
  }

  unsigned char* Block = nullptr;

private:
  int FBlockFd = -1;
  int FSocket = -1;
  QByteArray FPath;
};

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
  QTemporaryDir runtime, app;
  ASSERT_TRUE(runtime.isValid() && app.isValid());
  ASSERT_TRUE(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                        QFile::ExeOwner));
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
  SetUserInterface(nullptr);
}
