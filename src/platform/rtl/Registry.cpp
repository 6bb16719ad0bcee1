// The registry stand-in. Each key is an INI section named by its root and path
// ("HKEY_CURRENT_USER\Software\Maker"); each value a line "name=type:data" so a string and an
// integer stay apart as the registry keeps them. The store is re-read for every operation and
// rewritten for every change through a private temporary file and a rename, so a crash or a full
// disk leaves the previous store whole and other users never see it.
#include "platform/rtl/Registry.h"

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniDocument.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Keeps registry keys and values in one INI store. FullPath normalises a key, SectionOf turns it
// into a section name, and LoadStore parses the store afresh for the lookup, so separate TRegistry
// objects see each other's changes through the file. Typed reads go through ReadRaw, which tells
// the type from the prefix of the data; typed writes go through WriteRaw, which loads, changes and
// saves. The value methods act on the key that OpenKey or OpenKeyReadOnly made current, so one of
// these comes first. A root outside the named cases counts as HKEY_CURRENT_USER.
QString RootName(HKEY root) {
  switch (root) {
    case HKEY_CLASSES_ROOT: return QStringLiteral("HKEY_CLASSES_ROOT");
    case HKEY_LOCAL_MACHINE: return QStringLiteral("HKEY_LOCAL_MACHINE");
    case HKEY_USERS: return QStringLiteral("HKEY_USERS");
    default: return QStringLiteral("HKEY_CURRENT_USER");
  }
}

// Gives each key one spelling, without separators at the ends: "/Software// Maker \" becomes
// "Software\Maker".
QString NormaliseKey(const QString& key) {
  QStringList parts =
      QString(key).replace(QLatin1Char('/'), QLatin1Char('\\')).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
  for (QString& p : parts) p = Trim(p);
  // A part of blanks only becomes empty through the trimming, after the split has already skipped
  // empty parts.
  parts.removeAll(QString());
  return parts.join(QLatin1Char('\\'));
}

// Value names may hold any character; those the INI syntax gives a meaning are escaped.
QString EscapeName(const QString& name) {
  // The unnamed default value is stored as "@". A value really named "@" is escaped to "%0040", so
  // the two cannot collide.
  if (name.isEmpty()) return QStringLiteral("@");
  QString out;
  for (int i = 0; i < name.size(); ++i) {
    QChar c = name[i];
    // Only blanks at the ends need escaping; those inside a name stay readable.
    bool edge = (i == 0 || i == name.size() - 1) && c == QLatin1Char(' ');
    // The escape is "%" and four hex digits, so "a=b" becomes "a%003db". "%" is escaped too, or a
    // name that holds "%003d" would come back changed.
    if (c == QLatin1Char('%') || c == QLatin1Char('=') || c == QLatin1Char('[') || c == QLatin1Char(';') ||
        c == QLatin1Char('#') || c == QLatin1Char('@') || c.unicode() < 32 || edge)
      out += QLatin1Char('%') + QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    else out += c;
  }
  return out;
}

QString UnescapeName(const QString& escaped) {
  if (escaped == QStringLiteral("@")) return QString();
  QString out;
  for (int i = 0; i < escaped.size(); ++i) {
    // A "%" without four hex digits after it is taken literally, so a hand-written name such as
    // "50%" still reads.
    if (escaped[i] == QLatin1Char('%') && i + 4 < escaped.size()) {
      bool ok;
      ushort u = escaped.mid(i + 1, 4).toUShort(&ok, 16);
      if (ok) {
        out += QChar(u);
        // Skips the four digits; the loop's own step passes the "%".
        i += 4;
        continue;
      }
    }
    out += escaped[i];
  }
  return out;
}

// Line breaks would end the INI line, so they become "\n" and "\r". Backslashes are doubled, or
// the "\n" in "C:\new" would come back as a line break.
QString EscapeData(const QString& data) {
  QString out;
  for (QChar c : data) {
    if (c == QLatin1Char('\\')) out += QStringLiteral("\\\\");
    else if (c == QLatin1Char('\n')) out += QStringLiteral("\\n");
    else if (c == QLatin1Char('\r')) out += QStringLiteral("\\r");
    else out += c;
  }
  // Blanks at either end would be trimmed by the reader.
  return QLatin1Char('"') + out + QLatin1Char('"');
}

QString UnescapeData(const QString& text) {
  QString s = text;
  // Only a full pair of quotes is removed; text without them is taken as it stands.
  if (s.size() >= 2 && s.startsWith(QLatin1Char('"')) && s.endsWith(QLatin1Char('"'))) s = s.mid(1, s.size() - 2);
  QString out;
  for (int i = 0; i < s.size(); ++i) {
    if (s[i] == QLatin1Char('\\') && i + 1 < s.size()) {
      QChar n = s[++i];
      // A character other than n or r stands for itself, which is how a doubled backslash becomes
      // one. A single backslash at the very end is kept by the branch below.
      out += n == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : n == QLatin1Char('r') ? QChar(QLatin1Char('\r')) : n;
    } else {
      out += s[i];
    }
  }
  return out;
}

// A store that is absent or cannot be opened gives an empty document, so on a first run lookups
// find nothing instead of failing.
TIniDocument LoadStore() {
  TIniDocument doc(false);
  QFile file(TRegistry::StoreFileName());
  if (file.open(QIODevice::ReadOnly)) doc.Parse(DecodeUtf8OrAnsi(file.readAll()));
  return doc;
}

// Replaces the whole store with doc, so doc must come from LoadStore and not hold just the changed
// section. Every failure is raised as ERegistryException naming valueName.
void SaveStore(const TIniDocument& doc, const QString& valueName) {
  const QString fileName = TRegistry::StoreFileName();
  auto fail = [&]() { throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(valueName)); };
  QString dir = QFileInfo(fileName).absolutePath();
  if (!QDir().mkpath(dir)) fail();
  QByteArray bytes = doc.Serialize().toUtf8();
  QByteArray target = QFile::encodeName(fileName);
  // The temporary file lies beside the target because rename() replaces a file atomically only
  // within one file system. The process id keeps two programs from writing to the same one.
  QByteArray temp = target + ".tmp-" + QByteArray::number(qint64(getpid()));
  int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) fail();
  ::fchmod(fd, 0600);  // a leftover temporary file keeps its old mode through O_TRUNC
  qint64 written = 0;
  // write() may take only part of the data or be interrupted by a signal; the loop goes on from
  // where it stopped.
  while (written < bytes.size()) {
    ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += n;
  }
  // The data is flushed before the rename, so the store's name does not pass to a file whose
  // contents have not reached the disk.
  bool ok = written == bytes.size() && ::fsync(fd) == 0;
  // close() stands on the left so that it runs even when writing failed; the other way round the
  // descriptor would leak.
  ok = ::close(fd) == 0 && ok;
  // The rename is tried only when ok holds, so a partly written file cannot replace the store.
  if (!ok || ::rename(temp.constData(), target.constData()) != 0) {
    ::unlink(temp.constData());
    fail();
  }
}

}  // namespace

QString TRegistry::StoreFileName() {
  QString overridden = qEnvironmentVariable("KELVAT_REGISTRY_FILE");
  if (!overridden.isEmpty()) return overridden;
  QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored, as the XDG base directory rules require; otherwise the
  // store would move with the working folder.
  if (config.isEmpty() || !QDir::isAbsolutePath(config)) config = QDir::homePath() + QStringLiteral("/.config");
  return config + QStringLiteral("/kelvat/registry.ini");
}

TRegistry::TRegistry() = default;
TRegistry::~TRegistry() = default;

void TRegistry::SetRootKey(HKEY value) {
  // The open path belongs to the old root and would name a different key under the new one.
  CloseKey();
  FRootKey = value;
}

// A leading separator means "from the root"; otherwise the key is below the open one, or below the
// root when none is open. With "Software\Maker" open, "App" gives "Software\Maker\App" and "\App"
// gives "App".
QString TRegistry::FullPath(const QString& key) const {
  QString k = QString(key).replace(QLatin1Char('/'), QLatin1Char('\\'));
  QString path =
      k.startsWith(QLatin1Char('\\')) || !FOpen ? NormaliseKey(k) : NormaliseKey(FCurrentPath + QLatin1Char('\\') + k);
  return path;
}

namespace {
// An empty path is the root itself, whose section has no trailing backslash.
QString SectionOf(HKEY root, const QString& path) {
  return path.isEmpty() ? RootName(root) : RootName(root) + QLatin1Char('\\') + path;
}
}  // namespace

bool TRegistry::KeyExists(const QString& key) const {
  QString path = FullPath(key);
  // The root exists even when the store has no section for it.
  return path.isEmpty() || LoadStore().SectionExists(SectionOf(FRootKey, path));
}

bool TRegistry::CreateKey(const QString& key) {
  if (FRootKey == HKEY_LOCAL_MACHINE) return false;  // the machine part is not the user's to change
  QString path = FullPath(key);
  if (path.isEmpty()) return true;
  TIniDocument doc = LoadStore();
  if (doc.SectionExists(SectionOf(FRootKey, path))) return true;
  // Every key on the way exists too, so that its parent lists it.
  QStringList parts = path.split(QLatin1Char('\\'));
  QString partial;
  for (const QString& part : parts) {
    partial = partial.isEmpty() ? part : partial + QLatin1Char('\\') + part;
    if (!doc.SectionExists(SectionOf(FRootKey, partial))) {
      // Writing a value makes the section, and deleting the value leaves it as a key without
      // values.
      doc.Write(SectionOf(FRootKey, partial), QStringLiteral("@"), QString());
      doc.DeleteKey(SectionOf(FRootKey, partial), QStringLiteral("@"));
    }
  }
  try {
    SaveStore(doc, path);
  } catch (const ERegistryException&) {
    // A failed save becomes false here, so OpenKey with canCreate also reports it by its result
    // and not by an exception.
    return false;
  }
  return true;
}

bool TRegistry::OpenKey(const QString& key, bool canCreate) {
  QString path = FullPath(key);
  // path is already complete, so the leading backslash keeps FullPath from putting the open key in
  // front again: with "A" open, "B" would otherwise be looked up as "A\A\B".
  bool exists = KeyExists(QLatin1Char('\\') + path);
  if (!exists && !(canCreate && CreateKey(QLatin1Char('\\') + path))) return false;
  // The state changes only after success; a failed call leaves the previous key open.
  FCurrentPath = path;
  FOpen = true;
  // The machine root is read-only whatever access was asked for; elsewhere KEY_SET_VALUE decides.
  FReadOnly = FRootKey == HKEY_LOCAL_MACHINE || !(FAccess & KEY_SET_VALUE);
  return true;
}

bool TRegistry::OpenKeyReadOnly(const QString& key) {
  QString path = FullPath(key);
  if (!KeyExists(QLatin1Char('\\') + path)) return false;
  FCurrentPath = path;
  FOpen = true;
  FReadOnly = true;
  return true;
}

// Keeps the root key. Until another key is opened, relative keys and value names refer to the
// root.
void TRegistry::CloseKey() {
  FCurrentPath.clear();
  FOpen = false;
  FReadOnly = false;
}

bool TRegistry::DeleteKey(const QString& key) {
  if (FRootKey == HKEY_LOCAL_MACHINE) return false;
  QString path = FullPath(key);
  // An empty path would be the root, and everything below it would go.
  if (path.isEmpty()) return false;
  TIniDocument doc = LoadStore();
  QString section = SectionOf(FRootKey, path);
  if (!doc.SectionExists(section)) return false;
  // Subkeys are deleted with their key. The closing backslash limits the match to them, so
  // deleting "Maker" leaves "Maker2" alone.
  QString prefix = section.toCaseFolded() + QLatin1Char('\\');
  for (const QString& s : doc.Sections())
    if (s.toCaseFolded() == section.toCaseFolded() || s.toCaseFolded().startsWith(prefix)) doc.EraseSection(s);
  try {
    SaveStore(doc, path);
  } catch (const ERegistryException&) {
    return false;
  }
  return true;
}

bool TRegistry::ValueExists(const QString& name) const {
  return LoadStore().ValueExists(SectionOf(FRootKey, FCurrentPath), EscapeName(name));
}

namespace {
enum class TKind { Missing, String, Integer, Binary };

// Sets data only when the value is found, with the type prefix removed; on Missing it is left as
// it was.
TKind ReadRaw(HKEY root, const QString& path, const QString& name, QString& data) {
  QString raw;
  if (!LoadStore().Read(SectionOf(root, path), EscapeName(name), raw)) return TKind::Missing;
  if (raw.startsWith(QStringLiteral("dword:"))) {
    data = raw.mid(6);
    return TKind::Integer;
  }
  if (raw.startsWith(QStringLiteral("hex:"))) {
    data = raw.mid(4);
    return TKind::Binary;
  }
  if (raw.startsWith(QStringLiteral("sz:"))) {
    data = UnescapeData(raw.mid(3));
    return TKind::String;
  }
  data = UnescapeData(raw);  // a preset store may hold plain text
  return TKind::String;
}

[[noreturn]] void InvalidType(const QString& name) {
  throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
}
}  // namespace

// A missing value reads as an empty string, while ReadInteger and the eight-byte reads raise an
// exception. Integers and binary data are not converted to text but refused.
QString TRegistry::ReadString(const QString& name) const {
  QString data;
  switch (ReadRaw(FRootKey, FCurrentPath, name, data)) {
    case TKind::Missing: return QString();
    case TKind::String: return data;
    default: InvalidType(name);
  }
}

int TRegistry::ReadInteger(const QString& name) const {
  QString data;
  switch (ReadRaw(FRootKey, FCurrentPath, name, data)) {
    case TKind::Missing: throw ERegistryException(QStringLiteral("Failed to get data for '%1'").arg(name));
    case TKind::Integer: {
      bool ok;
      // The digits after "dword:" are decimal, as WriteInteger stores them, with a minus sign for
      // negative numbers. Text that is no int raises the same error as a wrong type.
      int v = data.toInt(&ok);
      if (!ok) InvalidType(name);
      return v;
    }
    default: InvalidType(name);
  }
}

bool TRegistry::ReadBool(const QString& name) const { return ReadInteger(name) != 0; }

namespace {
void WriteRaw(const TRegistry& reg, HKEY root, const QString& path, const QString& name, const QString& raw) {
  // Checked before the store is loaded, so a refused write touches nothing.
  if (reg.ReadOnly()) throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(name));
  TIniDocument doc = LoadStore();
  // The type travels in raw, so writing an integer over a string changes the value's type.
  doc.Write(SectionOf(root, path), EscapeName(name), raw);
  SaveStore(doc, name);
}
}  // namespace

void TRegistry::WriteString(const QString& name, const QString& value) {
  WriteRaw(*this, FRootKey, FCurrentPath, name, QStringLiteral("sz:") + EscapeData(value));
}

void TRegistry::WriteInteger(const QString& name, int value) {
  WriteRaw(*this, FRootKey, FCurrentPath, name, QStringLiteral("dword:") + QString::number(value));
}

void TRegistry::WriteBool(const QString& name, bool value) { WriteInteger(name, value ? 1 : 0); }

namespace {
// An 8-byte binary value, little-endian as the registry holds it.
qint64 ReadEightBytes(HKEY root, const QString& path, const QString& name) {
  QString data;
  switch (ReadRaw(root, path, name, data)) {
    case TKind::Missing: throw ERegistryException(QStringLiteral("Failed to get data for '%1'").arg(name));
    case TKind::Binary: break;
    default: InvalidType(name);
  }
  const QByteArray bytes = QByteArray::fromHex(data.toLatin1());
  // fromHex skips characters that are not hex digits, so the length is checked on the decoded
  // bytes.
  if (bytes.size() != 8) InvalidType(name);
  qint64 v = 0;
  // Starts at the last byte, the most significant one: "hex:0201000000000000" gives 1 * 256 + 2 =
  // 258.
  for (int i = 7; i >= 0; --i) v = (v << 8) | quint8(bytes[i]);
  return v;
}

QString EightBytes(qint64 value) {
  QByteArray bytes(8, '\0');
  // Lowest byte first, the reverse of ReadEightBytes. Shifting as unsigned keeps negative values
  // well defined.
  for (int i = 0; i < 8; ++i) bytes[i] = char(quint64(value) >> (8 * i));
  return QStringLiteral("hex:") + QString::fromLatin1(bytes.toHex());
}
}  // namespace

double TRegistry::ReadFloat(const QString& name) const {
  const qint64 bits = ReadEightBytes(FRootKey, FCurrentPath, name);
  double v;
  // Copies the bit pattern, so a double comes back exactly, without rounding through decimal text.
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

void TRegistry::WriteFloat(const QString& name, double value) {
  qint64 bits;
  std::memcpy(&bits, &value, sizeof bits);
  WriteRaw(*this, FRootKey, FCurrentPath, name, EightBytes(bits));
}

// The eight bytes are the scaled integer, not a double. Both are stored as "hex:" with nothing to
// tell them apart, so a value must be read with the counterpart of the method that wrote it.
Currency TRegistry::ReadCurrency(const QString& name) const {
  return Currency::FromScaled(ReadEightBytes(FRootKey, FCurrentPath, name));
}

void TRegistry::WriteCurrency(const QString& name, Currency value) {
  WriteRaw(*this, FRootKey, FCurrentPath, name, EightBytes(value.Scaled()));
}

void TRegistry::RenameValue(const QString& oldName, const QString& newName) {
  if (FReadOnly) return;
  TIniDocument doc = LoadStore();
  const QString section = SectionOf(FRootKey, FCurrentPath);
  QString raw;
  // Does nothing, without an error, when the old value is missing or the new name is taken, so no
  // value is overwritten.
  if (!doc.Read(section, EscapeName(oldName), raw) || doc.ValueExists(section, EscapeName(newName))) return;
  // The raw text is copied, which keeps the type. Both changes go into one save, so the store
  // never holds the value under both names or neither.
  doc.Write(section, EscapeName(newName), raw);
  doc.DeleteKey(section, EscapeName(oldName));
  SaveStore(doc, newName);
}

// Reports a read-only key, a missing value and a failed save alike as false, where the write
// methods raise an exception.
bool TRegistry::DeleteValue(const QString& name) {
  if (FReadOnly) return false;
  TIniDocument doc = LoadStore();
  QString section = SectionOf(FRootKey, FCurrentPath);
  if (!doc.ValueExists(section, EscapeName(name))) return false;
  doc.DeleteKey(section, EscapeName(name));
  try {
    SaveStore(doc, name);
  } catch (const ERegistryException&) {
    return false;
  }
  return true;
}

QStringList TRegistry::GetValueNames() const {
  QStringList names;
  // The default value is listed as an empty name.
  for (const QString& key : LoadStore().Keys(SectionOf(FRootKey, FCurrentPath))) names << UnescapeName(key);
  return names;
}

QStringList TRegistry::GetKeyNames() const {
  QString section = SectionOf(FRootKey, FCurrentPath);
  // Sections are compared case-folded, since key names ignore letter case, and the backslash
  // leaves out the key itself.
  QString prefix = section.toCaseFolded() + QLatin1Char('\\');
  QStringList names, folded;
  for (const QString& s : LoadStore().Sections()) {
    if (!s.toCaseFolded().startsWith(prefix)) continue;
    // Takes only the next level: below "Software", the section for "Software\Maker\App" yields
    // "Maker". Several sections can yield the same child, so folded keeps the names found so far
    // and the first spelling is returned.
    QString child = s.mid(prefix.size()).section(QLatin1Char('\\'), 0, 0);
    if (!child.isEmpty() && !folded.contains(child.toCaseFolded())) {
      names << child;
      folded << child.toCaseFolded();
    }
  }
  return names;
}

void TRegistry::GetValueNames(TStringList& strings) const {
  // The caller's list is replaced, not extended.
  strings.Clear();
  strings.AddStrings(GetValueNames());
}

void TRegistry::GetKeyNames(TStringList& strings) const {
  strings.Clear();
  strings.AddStrings(GetKeyNames());
}
