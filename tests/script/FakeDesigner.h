// The test's designer: it makes the shared block and binds the socket in a runtime folder of
// the test's own, and removes both again. The block's name is fixed, so a test holds the
// designer lock (a file lock shared by every test process) for as long as it plays the designer.
#pragma once

#include "platform/rtl/CodePage.h"
#include "script/DesignerChannel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <QByteArray>
#include <QFile>
#include <QList>
#include <cstring>

namespace kelvat {

inline std::int32_t Int32At(const unsigned char* block, int offset) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= std::uint32_t(block[offset + i]) << (8 * i);
  return static_cast<std::int32_t>(v);
}

class TDesignerLock {
public:
  TDesignerLock() {
    FFd = open("/tmp/kelvat-designer-test.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (FFd >= 0) flock(FFd, LOCK_EX);
  }
  ~TDesignerLock() {
    if (FFd >= 0) close(FFd);
  }

private:
  int FFd = -1;
};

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
    sockaddr_un address{};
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
  // Hands the block or the socket to another user (only root may).
  bool GiveBlockTo(uid_t user) { return fchown(FBlockFd, user, gid_t(-1)) == 0; }
  bool GiveSocketTo(uid_t user) { return lchown(FPath.constData(), user, gid_t(-1)) == 0; }

  // The datagrams that arrive within waitMs, each as its bytes.
  QList<QByteArray> Received(int waitMs = 200) {
    QList<QByteArray> all;
    pollfd p{FSocket, POLLIN, 0};
    while (poll(&p, 1, all.isEmpty() ? waitMs : 200) > 0) {
      char buffer[64];
      const ssize_t n = recv(FSocket, buffer, sizeof buffer, 0);
      if (n < 0) break;
      all << QByteArray(buffer, int(n));
    }
    return all;
  }
  QString Text() const {
    return AnsiDecode(
        QByteArray(reinterpret_cast<const char*>(Block + DesignerBlockText), Block[DesignerBlockTextLength]));
  }

  unsigned char* Block = nullptr;

private:
  int FBlockFd = -1;
  int FSocket = -1;
  QByteArray FPath;
};

}  // namespace kelvat
