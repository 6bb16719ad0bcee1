// The per-user store that stands in for the Windows registry: keys and values under a root key,
// kept in one INI-format file under the XDG config folder ($XDG_CONFIG_HOME or ~/.config, then
// kelvat/registry.ini; KELVAT_REGISTRY_FILE overrides it). Keys are matched without regard to
// case; every change is written through atomically and the file is readable by its owner only.
// HKEY_LOCAL_MACHINE is a separate, normally preset, section of the same store.
#pragma once

#include "platform/rtl/Object.h"

#include <QString>
#include <QStringList>

using HKEY = quintptr;
constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002;
constexpr HKEY HKEY_USERS = 0x80000003;
// Access rights of an opened key; writing needs KEY_SET_VALUE.
constexpr quint32 KEY_SET_VALUE = 0x0002;
constexpr quint32 KEY_READ = 0x20019;
constexpr quint32 KEY_ALL_ACCESS = 0xF003F;

class TStringList;
class Currency;

class TRegistry : public TObject {
public:
  TRegistry();
  ~TRegistry() override;

  HKEY RootKey() const { return FRootKey; }
  void SetRootKey(HKEY value);
  QString CurrentPath() const { return FCurrentPath; }
  bool ReadOnly() const { return FReadOnly; }
  // The rights the next OpenKey asks for; a key opened without KEY_SET_VALUE takes no writes.
  quint32 Access() const { return FAccess; }
  void SetAccess(quint32 value) { FAccess = value; }

  // A path starting with "\" is from the root; otherwise it is below the open key.
  bool OpenKey(const QString& key, bool canCreate);
  bool OpenKeyReadOnly(const QString& key);
  void CloseKey();
  bool CreateKey(const QString& key);
  bool KeyExists(const QString& key) const;
  bool DeleteKey(const QString& key);  // with every key below it

  bool ValueExists(const QString& name) const;
  // Reading a missing value, or one of another kind, raises ERegistryException
  // "Invalid data type for 'name'"; writing with no key open or read-only raises it too.
  QString ReadString(const QString& name) const;  // '' when missing, as the library does
  void WriteString(const QString& name, const QString& value);
  int ReadInteger(const QString& name) const;
  void WriteInteger(const QString& name, int value);
  bool ReadBool(const QString& name) const;
  void WriteBool(const QString& name, bool value);
  // Floats, currency amounts and date-times are 8-byte binary values, as the class library
  // keeps them; reading one of another size or kind raises "Invalid data type for 'name'".
  double ReadFloat(const QString& name) const;
  void WriteFloat(const QString& name, double value);
  Currency ReadCurrency(const QString& name) const;
  void WriteCurrency(const QString& name, Currency value);
  // Dates, times and date-times are kept alike; the three names exist for the callers' sake.
  double ReadDateTime(const QString& name) const { return ReadFloat(name); }
  void WriteDateTime(const QString& name, double value) { WriteFloat(name, value); }
  bool DeleteValue(const QString& name);
  // Gives a value a new name in the open key; nothing happens when the old name is missing or
  // the new one taken.
  void RenameValue(const QString& oldName, const QString& newName);
  QStringList GetValueNames() const;
  QStringList GetKeyNames() const;
  void GetValueNames(TStringList& strings) const;
  void GetKeyNames(TStringList& strings) const;

  // Where the store lives for this process.
  static QString StoreFileName();

private:
  QString FullPath(const QString& key) const;
  HKEY FRootKey = HKEY_CURRENT_USER;
  QString FCurrentPath;
  bool FOpen = false;
  bool FReadOnly = false;
  quint32 FAccess = KEY_ALL_ACCESS;
};
