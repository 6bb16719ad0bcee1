// The pack: the runtime's container for a set of files, each stored as one zlib stream. The
// designer delivers an application's pictures as a pack (graphics.dll), and scripts write and
// unpack packs of their own files.
//
// Layout, every integer 32-bit signed little-endian: count, then count entries of
// name length, name (ANSI code page, "\" between folders), size (-1 for an empty file) and, unless
// size is -1, one zlib stream that inflates to exactly size bytes. No compressed length is stored,
// so a reader must stop exactly at each stream's end to find the next entry.
//
// Nothing read from a pack is trusted: lengths are checked before use, memory grows only with data
// actually inflated, and an entry name can only place a file below the destination folder.
#pragma once

#include "platform/rtl/Exceptions.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QIODevice;

KELVAT_DECLARE_EXCEPTION(EZLibError, Exception)
KELVAT_DECLARE_EXCEPTION(EZCompressionError, EZLibError)
KELVAT_DECLARE_EXCEPTION(EZDecompressionError, EZLibError)

// Longest entry name a reader accepts, in bytes.
constexpr int MaxPackNameLength = 32 * 1024;

// Reads a pack entry by entry from a device positioned at its start. Every fault (a truncated pack,
// a length out of range, a corrupt stream, a stream whose length differs from the stated size)
// raises: EReadError for the layout, EZDecompressionError for the streams.
class TPackReader {
public:
  explicit TPackReader(QIODevice& source);
  ~TPackReader();
  TPackReader(const TPackReader&) = delete;
  TPackReader& operator=(const TPackReader&) = delete;

  // Reads the next entry's name (raw ANSI bytes) and stated size; false after the last entry. A
  // count of 0 or less holds no entries.
  bool Next(QByteArray& name, qint32& size);
  // Inflates the current entry's data, handing it over in pieces as it comes; nothing for size -1.
  // Must be called once after each Next that returned true.
  void ReadData(const std::function<void(const char* data, qsizetype length)>& sink);

private:
  struct TState;
  std::unique_ptr<TState> F;
};

// Writes a pack of the files (native or stored paths) under the entry names, in order. Nothing is
// written when files is empty. The pack is written beside its final place under a unique name and
// replaces an existing pack only when complete. Raises EArgumentException when the lists differ in
// length, EFOpenError for a source that cannot be read, EFCreateError when the pack cannot be
// written, EZCompressionError for a file of 2 GiB or more.
void CompressFiles(const QStringList& files, const QStringList& names, const QString& packPath);

// Unpacks every entry as a file below destination (native or stored path, created when missing).
// An empty destination, and an entry name that is absolute, has a drive, has a ".." part or would
// pass through a symbolic link out of the destination, raise EInOutError; files written before a
// fault stay.
void DecompressFiles(const QString& packPath, const QString& destination);

// The native relative path that an entry name stands for ("sub\a.png" -> "sub/a.png"), or '' when
// the name could place a file outside the folder it is unpacked into.
QString SafePackEntryPath(const QString& name);

// Inflates every entry into memory, one at a time, and hands it with prefix + "\" + its name
// (prefix ending in one path delimiter, so an empty prefix gives "\name") to loadPicture.
using TLoadPackedPicture = std::function<void(const QByteArray& data, const QString& name)>;
void DecompressPictures(const QString& packPath, const QString& prefix, const TLoadPackedPicture& loadPicture);
