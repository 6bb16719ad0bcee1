// The saved password in its protected file, and the read-only road for the old scrambled form.
// The file is replaced as a whole (a temporary file made with mode 0600, then a rename), so it is
// never readable by others, not even for a moment, and a failed write leaves the old file whole.
#include "data/StoredPassword.h"

#include "data/SettingsStore.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryFile>

#include <unistd.h>
#include <cstdio>

namespace {

// The key of the old form, as older settings stores wrote it; a setting may replace it.
const char DefaultScrambleKey[] = "Q7vRk2Lm9XbT4pWz8NcHs3JdY";
const int ScrambleKeyLength = 25;

const QString FordataValue = QStringLiteral("fordata");

QJsonObject ReadAll() {
  QFile file(StoredPasswordFileName());
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).object();
}

// False when the file could not be replaced; the old one is then untouched.
bool WriteAll(const QJsonObject& passwords) {
  const QString fileName = StoredPasswordFileName();
  const QString folder = QFileInfo(fileName).absolutePath();
  if (!QDir().mkpath(folder)) return false;
  QTemporaryFile temporary(folder + QStringLiteral("/.passwords-XXXXXX"));
  if (!temporary.open()) return false;
  temporary.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  const QByteArray data = QJsonDocument(passwords).toJson(QJsonDocument::Compact);
  if (temporary.write(data) != data.size() || !temporary.flush() || ::fsync(temporary.handle()) != 0) return false;
  if (std::rename(QFile::encodeName(temporary.fileName()).constData(), QFile::encodeName(fileName).constData()) != 0)
    return false;
  temporary.setAutoRemove(false);
  return true;
}

QString ReadOldForm() {
  TRegistry registry;
  registry.SetRootKey(HKEY_CURRENT_USER);
  if (!registry.OpenKeyReadOnly(InstallationRegistryKey()) || !registry.ValueExists(FordataValue)) return QString();
  try {
    return UnscramblePassword(registry.ReadString(FordataValue), PasswordScrambleKey());
  } catch (const Exception&) {
    return QString();
  }
}

void DeleteOldForm() {
  TRegistry registry;
  registry.SetRootKey(HKEY_CURRENT_USER);
  if (registry.OpenKey(InstallationRegistryKey(), false) && registry.ValueExists(FordataValue))
    registry.DeleteValue(FordataValue);
}

}  // namespace

QString StoredPasswordFileName() {
  return QFileInfo(TRegistry::StoreFileName()).absolutePath() + QStringLiteral("/passwords.json");
}

QString PasswordScrambleKey() {
  TRegistry registry;
  registry.SetRootKey(HKEY_CURRENT_USER);
  if (registry.OpenKeyReadOnly(QStringLiteral("Software\\PellvaneConfigs")) &&
      registry.ValueExists(QStringLiteral("PasswordScrambleKey"))) {
    try {
      const QString key = registry.ReadString(QStringLiteral("PasswordScrambleKey"));
      bool wellFormed = key.length() == ScrambleKeyLength;
      for (QChar c : key) wellFormed = wellFormed && c.unicode() < 128 && c.isLetterOrNumber();
      if (wellFormed) return key;
    } catch (const Exception&) {}
  }
  return QString::fromLatin1(DefaultScrambleKey);
}

QString UnscramblePassword(const QString& scrambled, const QString& key) {
  if (key.length() != ScrambleKeyLength) return QString();
  QString result(scrambled.length(), QChar());
  for (int i = 1; i <= scrambled.length(); ++i) {
    const char16_t unit = scrambled.at(i - 1).unicode() - key.at(i % ScrambleKeyLength).unicode();
    result[i - 1] = QChar(unit);
  }
  return result;
}

void StoredPassword(const QString& value, bool read, QString& result) {
  const QString name = InstallationRegistryKey();
  if (read) {
    const QJsonObject passwords = ReadAll();
    result = passwords.contains(name) ? passwords.value(name).toString() : ReadOldForm();
    return;
  }
  result.clear();
  QJsonObject passwords = ReadAll();
  passwords.insert(name, value);
  if (WriteAll(passwords)) DeleteOldForm();
}

void ForgetStoredPassword() {
  QJsonObject passwords = ReadAll();
  if (passwords.contains(InstallationRegistryKey())) {
    passwords.remove(InstallationRegistryKey());
    if (!WriteAll(passwords)) return;
  }
  DeleteOldForm();
}
