// The engine's saved compiled form. It holds what the program was compiled from (the script text
// and the text of every file it included), so a load rebuilds exactly that program against the
// host's current registrations, even where the included files are no longer on disk. The
// container is checked before anything in it is used:
//   "KVPS"  u32 version  u32 body length  body  SHA-256 of everything before it
//   body:   u32 count, then per entry: u32 name length, name, u32 text length, text (UTF-8)
// The first entry is the script itself (empty name).
#include "platform/pascal/Engine.h"
#include "platform/pascal/Program.h"

#include <QCryptographicHash>
#include <QtEndian>

namespace kelvat::pascal {

namespace {

constexpr char Magic[4] = {'K', 'V', 'P', 'S'};
constexpr quint32 Version = 1;
constexpr int HashSize = 32;
constexpr qsizetype MaxSize = 64 * 1024 * 1024;

void PutU32(QByteArray& out, quint32 v) {
  char b[4];
  qToLittleEndian(v, b);
  out.append(b, 4);
}

void PutText(QByteArray& out, const QString& s) {
  const QByteArray u = s.toUtf8();
  PutU32(out, quint32(u.size()));
  out.append(u);
}

// A bounded reader: every read checks the bytes that remain.
struct TReader {
  const QByteArray& Data;
  qsizetype Pos, End;
  bool U32(quint32& v) {
    if (End - Pos < 4) return false;
    v = qFromLittleEndian<quint32>(Data.constData() + Pos);
    Pos += 4;
    return true;
  }
  bool Text(QString& s) {
    quint32 n;
    if (!U32(n) || qsizetype(n) > End - Pos) return false;
    s = QString::fromUtf8(Data.constData() + Pos, qsizetype(n));
    Pos += qsizetype(n);
    return true;
  }
};

}  // namespace

bool TPascalEngine::GetILCode(QByteArray& code) const {
  code.clear();
  if (!FProgram) return false;
  QByteArray body;
  PutU32(body, quint32(FCompiledFiles.size() + 1));
  PutText(body, QString());
  PutText(body, FCompiledText);
  for (const auto& [name, text] : FCompiledFiles) {
    PutText(body, name);
    PutText(body, text);
  }
  code.append(Magic, 4);
  PutU32(code, Version);
  PutU32(code, quint32(body.size()));
  code.append(body);
  code.append(QCryptographicHash::hash(code, QCryptographicHash::Sha256));
  return true;
}

bool TPascalEngine::SetILCode(const QByteArray& code) {
  if (code.size() < 12 + HashSize || code.size() > MaxSize) return false;
  if (!code.startsWith(QByteArray::fromRawData(Magic, 4))) return false;
  const qsizetype signedPart = code.size() - HashSize;
  if (QCryptographicHash::hash(QByteArrayView(code.constData(), signedPart), QCryptographicHash::Sha256) !=
      QByteArrayView(code.constData() + signedPart, HashSize))
    return false;
  TReader r{code, 4, signedPart};
  quint32 version, length, count;
  if (!r.U32(version) || version != Version || !r.U32(length) || qsizetype(length) != signedPart - 12) return false;
  if (!r.U32(count) || count == 0 || count > quint32(length / 8)) return false;
  QString name, text;
  if (!r.Text(name) || !r.Text(text) || !name.isEmpty()) return false;
  QList<QPair<QString, QString>> files;
  for (quint32 i = 1; i < count; ++i) {
    QString n, t;
    if (!r.Text(n) || !r.Text(t)) return false;
    files.append({n, t});
  }
  if (r.Pos != r.End) return false;
  FStoredFiles = &files;
  bool ok = CompileText(text);
  FStoredFiles = nullptr;
  FLoaded = ok;
  return ok;
}

}  // namespace kelvat::pascal
