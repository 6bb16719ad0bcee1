// Volume serials from file system UUIDs (see VolumeSerial.h).
#include "script/globals/VolumeSerial.h"

#include "platform/rtl/Paths.h"

#include <sys/stat.h>
#include <QDir>
#include <QFile>

namespace kelvat::globals {

// Turns a drive letter into a decimal serial in three steps. HardDiskSerial maps the letter to a
// native root path, FileSystemUuid finds the link whose block device holds that path, and
// SerialOfUuid reduces the link's name to 32 bits. A failed step passes on an empty text or 0, so
// the caller gets "0" and no error.
quint32 SerialOfUuid(const QString& uuid) {
  QString digits = uuid;
  digits.remove(u'-');
  if (digits.size() < 8) return 0;
  for (QChar c : digits)
    if (!((c >= u'0' && c <= u'9') || (c.toLower() >= u'a' && c.toLower() <= u'f'))) return 0;
  // Sixteen digits without dashes is an NTFS volume: its serial is the low half.
  const bool ntfs = digits.size() == 16 && !uuid.contains(u'-');
  // Eight hex digits always fit in 32 bits: "ABCD-1234" becomes 0xABCD1234, or 2882343476.
  return quint32((ntfs ? digits.right(8) : digits.left(8)).toUInt(nullptr, 16));
}

QString FileSystemUuid(const QString& nativePath, const QString& uuidFolder) {
  struct stat target {};
  if (stat(QFile::encodeName(nativePath).constData(), &target) != 0) return QString();
  const QDir links(uuidFolder);
  for (const QString& name : links.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
    struct stat device {};
    if (stat(QFile::encodeName(links.filePath(name)).constData(), &device) != 0) continue;
    // stat follows the link, so st_rdev is the device the node stands for, while st_dev is the
    // device holding the path.
    if (S_ISBLK(device.st_mode) && device.st_rdev == target.st_dev) return name;
  }
  return QString();
}

QString HardDiskSerial(const QString& driveLetter, const QString& uuidFolder) {
  if (driveLetter.isEmpty() || !driveLetter[0].isLetter() || driveLetter[0].unicode() > 0x7F)
    return QStringLiteral("0");
  const QString root = StoredPathToNative(driveLetter.left(1) + QStringLiteral(":\\"), QString());
  return QString::number(SerialOfUuid(FileSystemUuid(root, uuidFolder)));
}

}  // namespace kelvat::globals
