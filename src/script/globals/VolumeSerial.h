// The serial number of the volume behind a drive letter. Linux names a file system by the UUID
// that udev lists under /dev/disk/by-uuid; scripts expect the 32-bit volume serial as an unsigned
// decimal (licence checks compare it with a stored number), so the UUID gives those 32 bits: a
// FAT or exFAT "ABCD-1234" is that serial itself, an NTFS UUID's low 32 bits are the serial that
// volume shows elsewhere, and any other UUID gives its first 32 bits.
#pragma once

#include <QString>

namespace kelvat::globals {

// The 32-bit serial a file system UUID stands for; 0 for a text that holds no hexadecimal UUID.
quint32 SerialOfUuid(const QString& uuid);

// The UUID of the file system holding the native path, found among the links of uuidFolder to
// block devices; empty when the path or its device has none.
QString FileSystemUuid(const QString& nativePath, const QString& uuidFolder = QStringLiteral("/dev/disk/by-uuid"));

// GetHardDiskSerial: the drive's root ("Q:\" through the drive map) to its serial in decimal;
// "0" when the letter is no letter or the volume cannot be read.
QString HardDiskSerial(const QString& driveLetter, const QString& uuidFolder = QStringLiteral("/dev/disk/by-uuid"));

}  // namespace kelvat::globals
