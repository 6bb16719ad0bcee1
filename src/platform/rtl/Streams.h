// The class library's streams as scripts use them: a position and a size over bytes, read and
// written in blocks, copied between streams; a file stream opened with the library's mode
// flags, a memory stream that loads and saves whole files, and a string stream over text.
#pragma once

#include "platform/rtl/Object.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// Open modes and sharing flags, with the class library's values; sharing is not enforced.
inline constexpr int fmCreate = 0xFF00;
inline constexpr int fmOpenRead = 0x0000;
inline constexpr int fmOpenWrite = 0x0001;
inline constexpr int fmOpenReadWrite = 0x0002;
inline constexpr int fmShareCompat = 0x0000;
inline constexpr int fmShareExclusive = 0x0010;
inline constexpr int fmShareDenyWrite = 0x0020;
inline constexpr int fmShareDenyRead = 0x0030;
inline constexpr int fmShareDenyNone = 0x0040;
inline constexpr int soFromBeginning = 0;
inline constexpr int soFromCurrent = 1;
inline constexpr int soFromEnd = 2;

class TStream : public TObject {
public:
  virtual qint64 Position() const = 0;
  void SetPosition(qint64 value) { Seek(value, soFromBeginning); }
  virtual qint64 Size() const = 0;
  // Cuts or extends the stream; the position stays where it was unless it now lies past the end.
  virtual void SetSize(qint64 value) = 0;
  // The new position; a position before the start raises EStreamError.
  virtual qint64 Seek(qint64 offset, int origin) = 0;
  // Up to count bytes from the position on (fewer at the end).
  virtual QByteArray ReadBytes(qint64 count) = 0;
  // Raises EWriteError "Stream write error" when not every byte is written.
  virtual void WriteBytes(const QByteArray& bytes) = 0;
  // Copies count bytes of source from its position, or all of it from its start when count is
  // 0; raises EReadError "Stream read error" when source holds fewer. Returns the bytes copied.
  qint64 CopyFrom(TStream& source, qint64 count);

protected:
  qint64 TargetOf(qint64 offset, int origin) const;
};

// A stream over bytes held in memory.
class TMemoryStream : public TStream {
public:
  qint64 Position() const override { return FPosition; }
  qint64 Size() const override { return FData.size(); }
  void SetSize(qint64 value) override;
  qint64 Seek(qint64 offset, int origin) override;
  QByteArray ReadBytes(qint64 count) override;
  void WriteBytes(const QByteArray& bytes) override;
  void Clear();
  // The whole of a file or stream in, from the start; the position goes back to 0.
  void LoadFromFile(const QString& fileName);
  void LoadFromStream(TStream& stream);
  void SaveToFile(const QString& fileName) const;
  void SaveToStream(TStream& stream) const { stream.WriteBytes(FData); }
  const QByteArray& Data() const { return FData; }

private:
  QByteArray FData;
  qint64 FPosition = 0;
};

// Text stored as UTF-8; DataString reads it all back.
class TStringStream : public TMemoryStream {
public:
  explicit TStringStream(const QString& text = QString());
  QString DataString() const { return QString::fromUtf8(Data()); }
  QString ReadString(int count) { return QString::fromUtf8(ReadBytes(count)); }
  void WriteString(const QString& text) { WriteBytes(text.toUtf8()); }
};

class TFileStream : public TStream {
public:
  // fmCreate makes or empties the file, raising EFCreateError "Cannot create file "name". reason";
  // the open modes raise EFOpenError "Cannot open file "name". reason".
  TFileStream(const QString& fileName, int mode);
  QString FileName() const { return FFileName; }
  qint64 Position() const override { return FFile.pos(); }
  qint64 Size() const override { return FFile.size(); }
  void SetSize(qint64 value) override;
  qint64 Seek(qint64 offset, int origin) override;
  QByteArray ReadBytes(qint64 count) override;
  void WriteBytes(const QByteArray& bytes) override;

private:
  QString FFileName;
  QFile FFile;
};
