// The registry stand-in: keys and values matched without regard to case, kinds kept apart, every
// change in the file at once with owner-only access, and the machine part read from a preset store.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Registry.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Runs TRegistry against a file of its own in a temporary folder. SetUp names that file in an
// environment variable before a test creates a TRegistry, and TearDown removes the variable while
// the folder still exists; each test gets a new fixture and so starts with no store. The tests
// write through one object and read through another, or write the file by hand and read it through
// TRegistry. Most work follows the same order: choose a root, open a key, then use names relative
// to that key.
class RegistryTest : public ::testing::Test {
protected:
  void SetUp() override {
    FFile = FDir.filePath(QStringLiteral("sub/registry.ini"));
    qputenv("KELVAT_REGISTRY_FILE", QFile::encodeName(FFile));
  }
  void TearDown() override { qunsetenv("KELVAT_REGISTRY_FILE"); }
  QTemporaryDir FDir;
  QString FFile;
};

TEST_F(RegistryTest, KeysAndValuesRoundTrip) {
  {
    // Lives only in this block, so the values read further down come through a second object and
    // not from this one's members.
    TRegistry reg;
    EXPECT_EQ(reg.RootKey(), HKEY_CURRENT_USER);
    // Without the create flag a missing key is refused; with it, the next call makes the whole
    // path at once.
    EXPECT_FALSE(reg.OpenKey(QStringLiteral("Software\\Maker\\App"), false));
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Maker\\App"), true));
    // The trailing blanks are part of the value and must survive the trip through the file, as
    // must the '=' in a name and the line break and backslash in a value below.
    reg.WriteString(QStringLiteral("Path"), QString::fromUtf8("C:\\Данные\\app.db  "));
    // The empty name is the key's default value, and it is listed as "" among the value names.
    reg.WriteString(QString(), QStringLiteral("default value"));
    reg.WriteString(QStringLiteral("Multi=line"), QStringLiteral("a\r\nb\\c"));
    reg.WriteInteger(QStringLiteral("Count"), -42);
    reg.WriteBool(QStringLiteral("Enabled"), true);
  }
  struct stat st;
  ASSERT_EQ(::stat(QFile::encodeName(FFile).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("\\SOFTWARE\\maker\\APP")));
  EXPECT_EQ(reg.ReadString(QStringLiteral("path")), QString::fromUtf8("C:\\Данные\\app.db  "));
  EXPECT_EQ(reg.ReadString(QString()), QStringLiteral("default value"));
  EXPECT_EQ(reg.ReadString(QStringLiteral("multi=LINE")), QStringLiteral("a\r\nb\\c"));
  EXPECT_EQ(reg.ReadInteger(QStringLiteral("COUNT")), -42);
  EXPECT_TRUE(reg.ReadBool(QStringLiteral("Enabled")));
  // A missing string reads as empty, but a missing integer raises an exception, as checked below.
  EXPECT_EQ(reg.ReadString(QStringLiteral("Missing")), QString());
  EXPECT_TRUE(reg.ValueExists(QStringLiteral("count")));
  EXPECT_FALSE(reg.ValueExists(QStringLiteral("Missing")));
  // Names come back in the order written and with their first spelling.
  EXPECT_EQ(reg.GetValueNames(), QStringList({"Path", "", "Multi=line", "Count", "Enabled"}));
  try {
    (void)reg.ReadInteger(QStringLiteral("Path"));
    FAIL();
  } catch (const ERegistryException& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Invalid data type for 'Path'"));
  }
  EXPECT_THROW((void)reg.ReadString(QStringLiteral("Count")), ERegistryException);
  EXPECT_THROW((void)reg.ReadInteger(QStringLiteral("Missing")), ERegistryException);
  EXPECT_THROW(reg.WriteString(QStringLiteral("x"), QStringLiteral("read-only")), ERegistryException);
}

TEST_F(RegistryTest, KeyTreeAndDeletion) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\A\\B"), true));
  reg.WriteInteger(QStringLiteral("v"), 1);
  // Back to the root. With the key still open, the next path would be looked up below it.
  reg.CloseKey();
  // "a" finds the existing "A", so no second key appears and the first spelling stays, also in
  // CurrentPath.
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\a\\C"), true));
  reg.CloseKey();
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software"), false));
  EXPECT_EQ(reg.GetKeyNames(), QStringList({"A"}));
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("A"), false));  // below the open key
  EXPECT_EQ(reg.CurrentPath(), QStringLiteral("Software\\A"));
  EXPECT_EQ(reg.GetKeyNames(), QStringList({"B", "C"}));
  EXPECT_TRUE(reg.KeyExists(QStringLiteral("b")));
  EXPECT_TRUE(reg.DeleteKey(QStringLiteral("B")));
  EXPECT_FALSE(reg.KeyExists(QStringLiteral("B")));
  EXPECT_FALSE(reg.DeleteKey(QStringLiteral("B")));
  reg.CloseKey();
  // Deleting a key takes everything below it along, here A and its remaining subkey C.
  EXPECT_TRUE(reg.DeleteKey(QStringLiteral("Software")));
  EXPECT_FALSE(reg.KeyExists(QStringLiteral("Software\\A\\C")));
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("K"), true));
  reg.WriteString(QStringLiteral("gone"), QStringLiteral("x"));
  EXPECT_TRUE(reg.DeleteValue(QStringLiteral("GONE")));
  EXPECT_FALSE(reg.ValueExists(QStringLiteral("gone")));
}

TEST_F(RegistryTest, MachinePartIsReadFromThePresetStore) {
  // QFile does not create folders, and no TRegistry has written here yet.
  QDir().mkpath(QFileInfo(FFile).absolutePath());
  QFile f(FFile);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // A section is named by root and key path. Plain text is a string value, and the "dword:" prefix
  // marks an integer.
  f.write("[HKEY_LOCAL_MACHINE\\Software\\Maker]\nInstallDir=/opt/app\nSeats=dword:5\n");
  f.close();
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  EXPECT_FALSE(reg.OpenKey(QStringLiteral("Software\\Other"), true));  // not the user's to create
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("software\\maker"), false));
  EXPECT_EQ(reg.ReadString(QStringLiteral("InstallDir")), QStringLiteral("/opt/app"));
  EXPECT_EQ(reg.ReadInteger(QStringLiteral("Seats")), 5);
  EXPECT_THROW(reg.WriteInteger(QStringLiteral("Seats"), 6), ERegistryException);
  // The same path under the user's root is not found: the two roots do not show through to each
  // other.
  reg.SetRootKey(HKEY_CURRENT_USER);
  EXPECT_FALSE(reg.KeyExists(QStringLiteral("Software\\Maker")));
}

TEST_F(RegistryTest, StoreFollowsTheXdgConfigFolder) {
  // The fixture's variable names the file directly, so it has to go before the configuration
  // folder can decide.
  qunsetenv("KELVAT_REGISTRY_FILE");
  QByteArray saved = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(FDir.path()));
  EXPECT_EQ(TRegistry::StoreFileName(), FDir.path() + QStringLiteral("/kelvat/registry.ini"));
  // A null result means the variable was not set before, so it is removed again and not left
  // behind empty.
  if (saved.isNull()) qunsetenv("XDG_CONFIG_HOME");
  else qputenv("XDG_CONFIG_HOME", saved);
}

}  // namespace
