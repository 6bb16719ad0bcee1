// The replacement write on POSIX: mkstemp in the same folder, fsync, rename.
#include "platform/rtl/FileReplace.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace {

mode_t NewFileMode(const QByteArray& path) {
  struct stat st;
  // lstat does not follow a link, so a link at the name falls through to the default mode instead
  // of passing on its target's.
  if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
  // The umask can only be read by setting it, so it is put back at once. A mask of 022 gives 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

QByteArray FolderOf(const QString& path) {
  const QString folder = QFileInfo(path).path();
  return QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder);
}

bool Fail(QString* error, int code) {
  if (error) *error = QString::fromLocal8Bit(std::strerror(code));
  return false;
}

}  // namespace

bool ReplaceFileContents(const QString& path, const QByteArray& bytes, QString* error) {
  const QByteArray target = QFile::encodeName(path);
  // In the target's own folder, because rename cannot cross file systems. mkstemp writes the
  // chosen name over the X's.
  QByteArray temp = target + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return Fail(error, errno);
  // The error code comes in as an argument because close and unlink may overwrite errno.
  auto abandon = [&](int code) {
    ::close(fd);
    ::unlink(temp.constData());
    return Fail(error, code);
  };
  if (::fchmod(fd, NewFileMode(target)) != 0) return abandon(errno);
  for (qsizetype written = 0; written < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes counts as an I/O error, or the loop might never end.
    if (n <= 0) return abandon(n < 0 ? errno : EIO);
    written += n;
  }
  // The data must reach the disk before the rename gives it the target's name.
  if (::fsync(fd) != 0) return abandon(errno);
  if (::close(fd) != 0) {
    const int code = errno;
    ::unlink(temp.constData());
    return Fail(error, code);
  }
  if (::rename(temp.constData(), target.constData()) != 0) {
    const int code = errno;
    ::unlink(temp.constData());
    return Fail(error, code);
  }
  return true;
}

bool CanReplaceFile(const QString& path) { return ::access(FolderOf(path).constData(), W_OK | X_OK) == 0; }
