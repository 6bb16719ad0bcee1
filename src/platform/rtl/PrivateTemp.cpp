// The run's private temporary folder: mkdtemp and mkstemps make the folder and each file with
// exclusive creation, so a name that already exists (or a link planted under it) is never used.
#include "platform/rtl/PrivateTemp.h"

#include "platform/rtl/Exceptions.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

QString RunFolder;

QString SystemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// True when path is still our folder: a real folder (not a link), ours, and closed to others.
bool StillPrivate(const QString& path) {
  struct stat info {};
  if (lstat(QFile::encodeName(path).constData(), &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

}  // namespace

QString PrivateTempFolder() {
  if (!RunFolder.isEmpty() && StillPrivate(RunFolder)) return RunFolder;
  QByteArray pattern = QFile::encodeName(QDir::tempPath() + QStringLiteral("/kelvat-XXXXXX"));
  if (!mkdtemp(pattern.data()))
    throw EInOutError(
        QStringLiteral("Cannot create the temporary folder in \"%1\". %2").arg(QDir::tempPath(), SystemError()));
  // mkdtemp already gives 0700; set it anyway, so an unusual umask cannot leave it closed to us.
  chmod(pattern.constData(), S_IRWXU);
  RunFolder = QFile::decodeName(pattern);
  return RunFolder;
}

QString NewPrivateTempFile(const QString& stem, const QString& extension) {
  const QByteArray suffix = QFile::encodeName(extension);
  QByteArray pattern = QFile::encodeName(PrivateTempFolder() + QLatin1Char('/') + stem) + "XXXXXX" + suffix;
  const int fd = mkstemps(pattern.data(), int(suffix.size()));
  if (fd < 0)
    throw EInOutError(
        QStringLiteral("Cannot create a temporary file in \"%1\". %2").arg(PrivateTempFolder(), SystemError()));
  close(fd);
  return QFile::decodeName(pattern);
}
