// The streams' shared rules (seeking, copying) and their memory and file storage.
#include "platform/rtl/Streams.h"

#include "platform/rtl/Exceptions.h"

// An origin other than soFromCurrent or soFromEnd counts from the start. With Size() 10, offset -3
// from the end gives 7. Only a negative target is refused; one past the end is returned as it is.
qint64 TStream::TargetOf(qint64 offset, int origin) const {
  qint64 target = offset;
  if (origin == soFromCurrent) target += Position();
  else if (origin == soFromEnd) target += Size();
  if (target < 0) throw EStreamError(QStringLiteral("Invalid stream position"));
  return target;
}

// A count of zero or less means the whole source, which is rewound first; a positive count copies
// from the source's current position.
qint64 TStream::CopyFrom(TStream& source, qint64 count) {
  if (count <= 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  const QByteArray bytes = source.ReadBytes(count);
  // A short read throws before anything is written here, but the source's position has already
  // moved.
  if (bytes.size() != count) throw EReadError(QStringLiteral("Stream read error"));
  WriteBytes(bytes);
  return count;
}

// Growing adds zero bytes; shrinking pulls the position back to the new end.
void TMemoryStream::SetSize(qint64 value) {
  if (value < 0) throw EStreamError(QStringLiteral("Invalid stream size"));
  FData.resize(qsizetype(value), '\0');
  FPosition = qMin(FPosition, value);
}

qint64 TMemoryStream::Seek(qint64 offset, int origin) { return FPosition = TargetOf(offset, origin); }

// Near the end the result is shorter than asked: with 10 bytes, position 8 and count 5, it returns
// 2 bytes and leaves the position at 10.
QByteArray TMemoryStream::ReadBytes(qint64 count) {
  if (count <= 0 || FPosition >= Size()) return {};
  QByteArray bytes = FData.mid(qsizetype(FPosition), qsizetype(qMin(count, Size() - FPosition)));
  FPosition += bytes.size();
  return bytes;
}

void TMemoryStream::WriteBytes(const QByteArray& bytes) {
  // Writing past the end (after a seek there) fills the gap with zeros, as the library's does.
  if (FPosition + bytes.size() > Size()) FData.resize(qsizetype(FPosition + bytes.size()), '\0');
  // The range now lies wholly inside FData, so this overwrites without changing the size. Writing
  // 3 bytes at position 6 of a 4-byte stream first grows it to 9, with zeros at 4 and 5.
  FData.replace(qsizetype(FPosition), bytes.size(), bytes);
  FPosition += bytes.size();
}

void TMemoryStream::Clear() {
  FData.clear();
  FPosition = 0;
}

void TMemoryStream::LoadFromFile(const QString& fileName) {
  QFile file(fileName);
  // Opening comes first so that a failure leaves the old contents and position untouched.
  if (!file.open(QIODevice::ReadOnly))
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
  FData = file.readAll();
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& stream) {
  stream.SetPosition(0);
  FData = stream.ReadBytes(stream.Size());
  FPosition = 0;
}

void TMemoryStream::SaveToFile(const QString& fileName) const {
  QFile file(fileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
  if (file.write(FData) != FData.size()) throw EWriteError(QStringLiteral("Stream write error"));
}

TStringStream::TStringStream(const QString& text) {
  WriteString(text);
  // Writing leaves the position after the text; rewinding lets the first read start at its
  // beginning.
  SetPosition(0);
}

TFileStream::TFileStream(const QString& fileName, int mode) : FFileName(fileName), FFile(fileName) {
  // fmCreate is matched on the high byte alone, so the low access bits have no effect here: the
  // file is emptied and opened for both reading and writing.
  if ((mode & 0xFF00) == fmCreate) {
    if (!FFile.open(QIODevice::ReadWrite | QIODevice::Truncate))
      throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, FFile.errorString()));
    return;
  }
  QIODevice::OpenMode open = QIODevice::ReadOnly;
  if ((mode & 3) == fmOpenWrite) open = QIODevice::WriteOnly;
  else if ((mode & 3) == fmOpenReadWrite) open = QIODevice::ReadWrite;
  // The open modes never make a file; only fmCreate does.
  if (!FFile.exists() ||
      !FFile.open(open | (open == QIODevice::ReadOnly ? QIODevice::OpenMode() : QIODevice::ExistingOnly)))
    throw EFOpenError(
        QStringLiteral("Cannot open file \"%1\". %2")
            .arg(fileName, FFile.exists() ? FFile.errorString() : QStringLiteral("No such file or directory")));
}

void TFileStream::SetSize(qint64 value) {
  if (value < 0 || !FFile.resize(value)) throw EStreamError(QStringLiteral("Invalid stream size"));
}

qint64 TFileStream::Seek(qint64 offset, int origin) {
  const qint64 target = TargetOf(offset, origin);
  if (!FFile.seek(target)) throw EStreamError(QStringLiteral("Invalid stream position"));
  return target;
}

QByteArray TFileStream::ReadBytes(qint64 count) {
  if (count <= 0) return {};
  return FFile.read(count);
}

void TFileStream::WriteBytes(const QByteArray& bytes) {
  // A partial write and the -1 of a failed one both differ from the size, so either throws.
  if (FFile.write(bytes) != bytes.size()) throw EWriteError(QStringLiteral("Stream write error"));
}
