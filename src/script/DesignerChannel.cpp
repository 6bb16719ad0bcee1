// The designer channel over POSIX shared memory and a Unix datagram socket. Everything another
// user could have placed in our way is checked before use: the socket and the block must belong
// to this user, and the fallback runtime folder in /tmp must be ours and closed to others, so a
// compile error (which quotes the script) never goes to someone else's process.
#include "script/DesignerChannel.h"

#include "platform/rtl/CodePage.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <cstring>

namespace kelvat {

namespace {

int FBlockFd = -1;
unsigned char* FBlock = nullptr;

void PutInt32(unsigned char* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

std::uint32_t GetInt32(const unsigned char* at) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= std::uint32_t(at[i]) << (8 * i);
  return value;
}

bool OwnedByUser(const struct stat& st) { return st.st_uid == getuid(); }

// The designer's socket, when one of this user's exists. Its identifier in the block is the low
// 32 bits of its inode number (never 0), which a designer can compare with its own.
bool FindDesigner(std::uint32_t& designer) {
  const QByteArray folder = QFile::encodeName(DesignerRuntimeFolder());
  struct stat st {};
  if (lstat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || !OwnedByUser(st) ||
      (st.st_mode & (S_IWGRP | S_IWOTH)))
    return false;
  const QByteArray path = QFile::encodeName(DesignerSocketPath());
  if (lstat(path.constData(), &st) != 0 || !S_ISSOCK(st.st_mode) || !OwnedByUser(st)) return false;
  designer = static_cast<std::uint32_t>(st.st_ino);
  if (designer == 0) designer = 1;
  return true;
}

void Notify() {
  const QByteArray path = QFile::encodeName(DesignerSocketPath());
  sockaddr_un address{};
  if (path.size() >= qsizetype(sizeof(address.sun_path))) return;
  struct stat st {};
  if (lstat(path.constData(), &st) != 0 || !S_ISSOCK(st.st_mode) || !OwnedByUser(st)) return;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  unsigned char datagram[DesignerDatagramSize];
  PutInt32(datagram, DesignerMessage);
  PutInt32(datagram + 4, 0);  // wParam
  PutInt32(datagram + 8, 0);  // lParam
  // Posted, not sent: a designer that is busy or gone never holds the runtime up.
  (void)sendto(fd, datagram, sizeof datagram, MSG_DONTWAIT | MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&address),
               sizeof address);
  close(fd);
}

}  // namespace

QString DesignerBlockName() { return QStringLiteral("/PellvaneErrors"); }

QString DesignerSocketName() { return QStringLiteral("TfrmMainPVN.sock"); }

QString DesignerRuntimeFolder() {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty()) return QFile::decodeName(runtime);
  return QStringLiteral("/tmp/kelvat-%1").arg(getuid());
}

QString DesignerSocketPath() { return DesignerRuntimeFolder() + QLatin1Char('/') + DesignerSocketName(); }

void OpenErrorChannel(std::uint32_t ownWindow) {
  if (FBlock) return;
  std::uint32_t designer = 0;
  if (!FindDesigner(designer)) return;
  // Never O_CREAT: the block is the designer's, and without one there is nobody to read it.
  const QByteArray name = DesignerBlockName().toLatin1();
  const int fd = shm_open(name.constData(), O_RDWR | O_CLOEXEC, 0);
  if (fd < 0) return;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !OwnedByUser(st) || st.st_size < DesignerBlockSize) {
    close(fd);
    return;
  }
  void* view = mmap(nullptr, DesignerBlockSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (view == MAP_FAILED) {
    close(fd);
    return;
  }
  FBlockFd = fd;
  FBlock = static_cast<unsigned char*>(view);
  PutInt32(FBlock + DesignerBlockOwnWindow, ownWindow);
  PutInt32(FBlock + DesignerBlockDesignerWindow, designer);
}

void SendScriptError(const QString& message, int row, int column) {
  if (!FBlock) return;
  QByteArray text = AnsiEncode(message.left(DesignerBlockTextMax));
  text.truncate(DesignerBlockTextMax);
  FBlock[DesignerBlockTextLength] = static_cast<unsigned char>(text.size());
  std::memcpy(FBlock + DesignerBlockText, text.constData(), size_t(text.size()));
  // Text first, then the position, and only then the notification: the designer reads after it.
  PutInt32(FBlock + DesignerBlockErrorRow, static_cast<std::uint32_t>(row));
  PutInt32(FBlock + DesignerBlockErrorColumn, static_cast<std::uint32_t>(column));
  __atomic_thread_fence(__ATOMIC_RELEASE);
  if (GetInt32(FBlock + DesignerBlockDesignerWindow) != 0) Notify();
}

void CloseErrorChannel() {
  if (!FBlock) return;
  munmap(FBlock, DesignerBlockSize);
  close(FBlockFd);
  FBlock = nullptr;
  FBlockFd = -1;
}

bool ErrorChannelOpen() { return FBlock != nullptr; }

}  // namespace kelvat
