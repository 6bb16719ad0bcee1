// Makes a folder unwritable for as long as the object lives, even for root (which ignores mode
// bits): as root it sets the file system's immutable attribute, else it drops the write bits.
// Done() is false where neither works, and the test should then skip.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvat::test {

class TUnwritableFolder {
public:
  explicit TUnwritableFolder(const QString& path) : FPath(QFile::encodeName(path)) {
    if (::geteuid() != 0) {
      FChmod = true;
      FDone = ::chmod(FPath.constData(), 0555) == 0;
      return;
    }
    FDone = SetImmutable(true);
  }
  ~TUnwritableFolder() {
    if (!FDone) return;
    if (FChmod) ::chmod(FPath.constData(), 0755);
    else SetImmutable(false);
  }
  TUnwritableFolder(const TUnwritableFolder&) = delete;
  TUnwritableFolder& operator=(const TUnwritableFolder&) = delete;

  bool Done() const { return FDone; }

private:
  QByteArray FPath;
  bool FDone = false;
  bool FChmod = false;

  bool SetImmutable(bool on) const {
    const int fd = ::open(FPath.constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
  }
};

}  // namespace kelvat::test
