// The pack reader and writer on zlib. The reader keeps its own input buffer, so the bytes zlib has
// not used after a stream's end stay there for the next entry's header: that is what keeps the
// reader in place without a stored compressed length.
#include "data/PackFiles.h"

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <zlib.h>

namespace {

// Moves sets of files into and out of a single container, deflating and inflating in 64 KiB
// pieces. TPackReader alternates Next, which parses an entry header, with ReadData, which inflates
// the stream behind it, and both draw on the one buffer in TState. DecompressFiles writes each
// entry to disk once SafePackEntryPath and PrepareTarget have accepted its name, while
// DecompressPictures gathers it in memory for a callback. CompressFiles produces the same layout,
// each header first and then the output of DeflateFile. A fault at any stage is thrown and ends
// the whole run.
constexpr qsizetype ChunkSize = 64 * 1024;

QString NativeOf(const QString& path) { return StoredPathToNative(path, QString()); }

[[noreturn]] void PackDamaged(const QString& what) {
  throw EReadError(QStringLiteral("The pack is damaged: %1").arg(what));
}

// Fixes the byte order whatever the host uses: 300 becomes 2C 01 00 00, and the -1 of an empty
// file becomes FF FF FF FF.
QByteArray Int32Bytes(qint32 value) {
  QByteArray bytes(4, Qt::Uninitialized);
  qToLittleEndian(value, bytes.data());
  return bytes;
}

QString ZMessage(const z_stream& stream, int code) {
  // zlib leaves msg null when it has no specific text, and zError then supplies the general one
  // for the code. The text is copied, so it outlives the stream's release.
  return QString::fromLatin1(stream.msg ? stream.msg : zError(code));
}

}  // namespace

// ---- reader ----

struct TPackReader::TState {
  QIODevice* Source = nullptr;
  QByteArray Buffer;
  // Start of the unread bytes: everything before Pos is consumed, and Fill drops it before reading
  // more.
  qsizetype Pos = 0;
  bool CountRead = false;
  qint64 Remaining = 0;
  // True between a successful Next and the ReadData for that entry, while the source still stands
  // before the entry's stream.
  bool DataPending = false;
  qint32 Size = -1;

  // Depends on Pos, so its value changes as soon as Pos is advanced.
  qsizetype Buffered() const { return Buffer.size() - Pos; }

  // Tops the buffer up from the source; false at the source's end.
  bool Fill() {
    if (Pos > 0) {
      Buffer.remove(0, Pos);
      Pos = 0;
    }
    const qsizetype old = Buffer.size();
    Buffer.resize(old + ChunkSize);
    const qint64 got = Source->read(Buffer.data() + old, ChunkSize);
    // Cuts the buffer back to the bytes really read, also on an error (-1), so no uninitialised
    // bytes are left to be parsed.
    Buffer.resize(old + qMax<qint64>(got, 0));
    if (got < 0) throw EReadError(QStringLiteral("Cannot read the pack: %1").arg(Source->errorString()));
    return got > 0;
  }

  QByteArray Take(qsizetype length, const char* what) {
    // Loops because a device may deliver less than asked. With 2 bytes left and 4 wanted, Fill
    // moves those 2 to the front and appends behind them, so a value split across two reads comes
    // out whole.
    while (Buffered() < length)
      if (!Fill()) PackDamaged(QStringLiteral("it ends inside %1").arg(QLatin1String(what)));
    QByteArray bytes = Buffer.mid(Pos, length);
    Pos += length;
    return bytes;
  }

  qint32 TakeInt32(const char* what) {
    const QByteArray bytes = Take(4, what);
    return qFromLittleEndian<qint32>(bytes.constData());
  }

  // Inflates one stream from the shared buffer and checks its length against Size. Pieces reach
  // sink before the stream has been checked to its end, so a sink can have received data when this
  // throws.
  void Inflate(const std::function<void(const char*, qsizetype)>& sink) {
    z_stream stream{};
    int code = inflateInit(&stream);
    if (code != Z_OK) throw EZDecompressionError(ZMessage(stream, code));
    QByteArray out(ChunkSize, Qt::Uninitialized);
    qint64 total = 0;
    // The sink may throw as well as zlib's checks, for example on a full disk. The catch releases
    // zlib's state in every case, since z_stream has no destructor.
    try {
      for (;;) {
        // Refills only when nothing is left, so bytes that a full output buffer kept zlib from
        // using are offered again on the next pass.
        if (Buffered() == 0 && !Fill()) PackDamaged(QStringLiteral("it ends inside a stream"));
        stream.next_in = reinterpret_cast<Bytef*>(Buffer.data() + Pos);
        stream.avail_in = uInt(Buffered());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = uInt(out.size());
        code = inflate(&stream, Z_NO_FLUSH);
        // avail_in is what zlib left unused, so Pos advances by the bytes consumed. If 1000 were
        // offered and 300 remain at the stream's end, Pos moves by 700 and those 300 begin the
        // next header.
        Pos += Buffered() - qsizetype(stream.avail_in);
        // Z_BUF_ERROR only means that no progress was possible with these buffers, so the loop
        // goes on. A stream asking for a preset dictionary cannot be served and is reported as a
        // data error.
        if (code != Z_OK && code != Z_STREAM_END && code != Z_BUF_ERROR)
          throw EZDecompressionError(ZMessage(stream, code == Z_NEED_DICT ? Z_DATA_ERROR : code));
        const qsizetype produced = out.size() - qsizetype(stream.avail_out);
        total += produced;
        // Tested before the piece is handed on, so the sink never gets more than Size bytes in
        // total: with Size 10, a first piece of 12 is refused whole.
        if (total > Size)
          throw EZDecompressionError(
              QStringLiteral("A stream of the pack holds more than its stated %1 bytes").arg(Size));
        if (produced > 0) sink(out.constData(), produced);
        if (code == Z_STREAM_END) break;
      }
      if (total != Size)
        throw EZDecompressionError(
            QStringLiteral("A stream of the pack holds %1 bytes, not its stated %2").arg(total).arg(Size));
    } catch (...) {
      inflateEnd(&stream);
      throw;
    }
    inflateEnd(&stream);
  }
};

TPackReader::TPackReader(QIODevice& source) : F(std::make_unique<TState>()) { F->Source = &source; }

TPackReader::~TPackReader() = default;

bool TPackReader::Next(QByteArray& name, qint32& size) {
  // Skipped data must still be inflated, because the next header can only be found by reaching the
  // stream's end.
  if (F->DataPending) ReadData([](const char*, qsizetype) {});
  if (!F->CountRead) {
    F->CountRead = true;
    // A negative count becomes 0, so the first Next already reports the end.
    F->Remaining = qMax(0, F->TakeInt32("the entry count"));
  }
  if (F->Remaining == 0) return false;
  --F->Remaining;
  const qint32 nameLength = F->TakeInt32("an entry header");
  if (nameLength < 0 || nameLength > MaxPackNameLength)
    PackDamaged(QStringLiteral("an entry name length of %1").arg(nameLength));
  name = F->Take(nameLength, "an entry name");
  size = F->TakeInt32("an entry header");
  // Only -1 is allowed below zero. A size of 0 is accepted too, but a stream must then follow that
  // inflates to nothing.
  if (size < -1) PackDamaged(QStringLiteral("an entry size of %1").arg(size));
  F->Size = size;
  F->DataPending = true;
  return true;
}

void TPackReader::ReadData(const std::function<void(const char*, qsizetype)>& sink) {
  if (!F->DataPending) return;
  // Cleared before inflating, so a failed stream is not started again from its middle by a later
  // call.
  F->DataPending = false;
  if (F->Size != -1) F->Inflate(sink);
}

// ---- names ----

QString SafePackEntryPath(const QString& name) {
  QString path = name;
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // The backslashes are already converted, so this also catches "\dir" and "\\host\share". A NUL
  // is refused because it could cut the name short in a system call.
  if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QChar(0))) return QString();
  if (path.length() > 1 && path.at(1) == DriveDelim) return QString();
  QStringList parts;
  for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    if (part == QLatin1String("..") || part.contains(DriveDelim)) return QString();
    if (part != QLatin1String(".")) parts << part;
  }
  // Empty and "." parts are dropped, so "./a//b" gives "a/b". A name made only of such parts gives
  // an empty result, which callers must treat as refused.
  return parts.join(QLatin1Char('/'));
}

namespace {

// The slash after the root matters: without it "/data/outer" would count as inside "/data/out". A
// root of "/" already ends in one.
bool IsInside(const QString& canonicalRoot, const QString& canonical) {
  return canonical == canonicalRoot ||
         canonical.startsWith(canonicalRoot.endsWith(QLatin1Char('/')) ? canonicalRoot
                                                                       : canonicalRoot + QLatin1Char('/'));
}

[[noreturn]] void RefuseName(const QString& name) {
  throw EInOutError(QStringLiteral("The pack entry \"%1\" would be written outside the destination folder").arg(name));
}

// Creates the folders of relative below root one at a time, so that no folder is made through a
// symbolic link that leads out of root, and returns the file's native path.
QString PrepareTarget(const QString& root, const QString& canonicalRoot, const QString& relative, const QString& name) {
  const QStringList parts = relative.split(QLatin1Char('/'));
  QString current = root;
  for (int i = 0; i < parts.size(); ++i) {
    current += QLatin1Char('/') + parts[i];
    const QFileInfo info(current);
    const bool last = i == parts.size() - 1;
    if (info.isSymLink()) {
      // The canonical path is empty for a link whose target does not exist, so a dangling link is
      // refused as well.
      const QString target = info.canonicalFilePath();
      if (target.isEmpty() || !IsInside(canonicalRoot, target)) RefuseName(name);
    }
    // The last part is the file itself: it gets the link check above but is not created as a
    // folder.
    if (last) break;
    if (!info.exists() && !QDir().mkdir(current))
      throw EInOutError(QStringLiteral("Cannot create folder \"%1\"").arg(current));
  }
  return current;
}

}  // namespace

// ---- unpacking ----

void DecompressFiles(const QString& packPath, const QString& destination) {
  if (destination.isEmpty()) throw EInOutError(QStringLiteral("No destination folder for the pack"));
  QFile pack(NativeOf(packPath));
  if (!pack.open(QIODevice::ReadOnly))
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(packPath, pack.errorString()));
  const QString root = QDir::cleanPath(NativeOf(destination));
  if (!QDir().mkpath(root)) throw EInOutError(QStringLiteral("Cannot create folder \"%1\"").arg(root));
  // Taken after mkpath, because canonicalFilePath gives an empty string for a path that does not
  // exist.
  const QString canonicalRoot = QFileInfo(root).canonicalFilePath();

  TPackReader reader(pack);
  QByteArray rawName;
  qint32 size = 0;
  while (reader.Next(rawName, size)) {
    const QString name = AnsiDecode(rawName);
    const QString relative = SafePackEntryPath(name);
    if (relative.isEmpty()) RefuseName(name);
    const QString target = PrepareTarget(root, canonicalRoot, relative, name);
    QFile file(target);
    // Opening alone creates the file, so an entry of size -1, for which the sink is not called,
    // still yields an empty file. An earlier file of that name is cut to nothing.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(target, file.errorString()));
    reader.ReadData([&](const char* data, qsizetype length) {
      if (file.write(data, length) != length)
        throw EWriteError(QStringLiteral("Cannot write file \"%1\". %2").arg(target, file.errorString()));
    });
  }
}

void DecompressPictures(const QString& packPath, const QString& prefix, const TLoadPackedPicture& loadPicture) {
  QFile pack(NativeOf(packPath));
  if (!pack.open(QIODevice::ReadOnly))
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(packPath, pack.errorString()));
  QString folder = prefix;
  // Either delimiter is accepted as the ending: "img" becomes "img\", while "img/" stays as it is.
  if (!folder.endsWith(QLatin1Char('\\')) && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('\\');
  TPackReader reader(pack);
  QByteArray rawName;
  qint32 size = 0;
  while (reader.Next(rawName, size)) {
    QByteArray data;
    // loadPicture runs only after this returns, so it sees a picture whose full length has been
    // checked.
    reader.ReadData([&](const char* bytes, qsizetype length) { data.append(bytes, length); });
    loadPicture(data, folder + AnsiDecode(rawName));
  }
}

// ---- writing ----

namespace {

// size has already been written to the pack as the entry's stated size, so the stream must hold
// exactly that many bytes.
void DeflateFile(QFile& source, qint64 size, QSaveFile& pack) {
  z_stream stream{};
  int code = deflateInit(&stream, Z_BEST_COMPRESSION);
  if (code != Z_OK) throw EZCompressionError(ZMessage(stream, code));
  QByteArray in(ChunkSize, Qt::Uninitialized);
  QByteArray out(ChunkSize, Qt::Uninitialized);
  qint64 read = 0;
  try {
    int flush = Z_NO_FLUSH;
    do {
      const qint64 got = source.read(in.data(), in.size());
      if (got < 0)
        throw EReadError(QStringLiteral("Cannot read file \"%1\". %2").arg(source.fileName(), source.errorString()));
      read += got;
      // Stops reading a file that keeps growing; the comparison after the loop then raises the
      // error.
      if (read > size) break;
      // An empty read marks the end. A file of 100000 bytes is read as 65536, 34464 and 0, and the
      // third pass has no input but makes zlib write out the rest.
      flush = got == 0 ? Z_FINISH : Z_NO_FLUSH;
      stream.next_in = reinterpret_cast<Bytef*>(in.data());
      stream.avail_in = uInt(got);
      do {
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = uInt(out.size());
        code = deflate(&stream, flush);
        // Z_BUF_ERROR is let through: it comes when the previous call filled the output exactly
        // and nothing was left to write.
        if (code == Z_STREAM_ERROR) throw EZCompressionError(ZMessage(stream, code));
        const qsizetype produced = out.size() - qsizetype(stream.avail_out);
        if (pack.write(out.constData(), produced) != produced)
          throw EFCreateError(QStringLiteral("Cannot write file \"%1\". %2").arg(pack.fileName(), pack.errorString()));
      } while (stream.avail_out == 0);
    } while (flush != Z_FINISH);
    // A file that changed while it was read would not match the size already written.
    if (read != size)
      throw EReadError(QStringLiteral("The file \"%1\" changed while it was packed").arg(source.fileName()));
  } catch (...) {
    deflateEnd(&stream);
    throw;
  }
  deflateEnd(&stream);
}

}  // namespace

void CompressFiles(const QStringList& files, const QStringList& names, const QString& packPath) {
  // Returns before the pack is opened, so an existing pack stays untouched.
  if (files.isEmpty()) return;
  if (names.size() != files.size())
    throw EArgumentException(QStringLiteral("CompressFiles needs one entry name per file"));
  // Until commit, the data sits in a temporary file. If an exception leaves this function, the
  // destructor discards it and an existing pack keeps its content.
  QSaveFile pack(NativeOf(packPath));
  if (!pack.open(QIODevice::WriteOnly))
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(packPath, pack.errorString()));
  auto put = [&](const QByteArray& bytes) {
    if (pack.write(bytes) != bytes.size())
      throw EFCreateError(QStringLiteral("Cannot write file \"%1\". %2").arg(packPath, pack.errorString()));
  };
  put(Int32Bytes(qint32(files.size())));
  for (int i = 0; i < files.size(); ++i) {
    QFile source(NativeOf(files[i]));
    if (!source.open(QIODevice::ReadOnly))
      throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(files[i], source.errorString()));
    const QByteArray name = AnsiEncode(names[i]);
    if (name.size() > MaxPackNameLength)
      throw EArgumentException(QStringLiteral("The pack entry name \"%1\" is too long").arg(names[i]));
    put(Int32Bytes(qint32(name.size())));
    put(name);
    const qint64 size = source.size();
    if (size == 0) {
      put(Int32Bytes(-1));
      // The -1 stands alone: no stream follows, and the reader's ReadData accordingly consumes
      // nothing.
      continue;
    }
    if (size > std::numeric_limits<qint32>::max())
      throw EZCompressionError(QStringLiteral("The file \"%1\" is too large for a pack").arg(files[i]));
    put(Int32Bytes(qint32(size)));
    DeflateFile(source, size, pack);
  }
  if (!pack.commit())
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(packPath, pack.errorString()));
}
