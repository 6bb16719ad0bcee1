// The settings store on real files: the settings folder choice, the [Options] and [mysql] values,
// the saved password (and the old scrambled form), and the grid column layout through a stand-in
// grid. Each test runs with its own per-user store and XDG config folder in a temporary folder.
#include "data/DatabaseGlobals.h"
#include "data/Lang.h"
#include "data/SettingsStore.h"
#include "data/StoredPassword.h"

#include "platform/rtl/IniFile.h"
#include "platform/rtl/Registry.h"
#include "platform/vcl/RecorderUserInterface.h"

#include "UnwritableFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// A file that cannot be opened reads as empty bytes, the same result as an empty file.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Points the per-user store, the config folder and the settings folder into one temporary folder,
// so that a test neither sees nor changes the user's own settings. The executable name, settings
// folder and language are global state, which is why SetUp sets them again for each test.
class SettingsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FTemp.isValid());
    FOldRegistry = qgetenv("KELVAT_REGISTRY_FILE");
    FOldConfig = qgetenv("XDG_CONFIG_HOME");
    FStoreFile = FTemp.path() + "/store/registry.ini";
    FConfig = FTemp.path() + "/config";
    qputenv("KELVAT_REGISTRY_FILE", FStoreFile.toUtf8());
    qputenv("XDG_CONFIG_HOME", FConfig.toUtf8());
    // The trailing slash is part of the value: ChooseSettingsDir is compared with this exact text.
    FAppFolder = FTemp.path() + "/app/";
    QDir().mkpath(FAppFolder);
    SetSettingsExeName("shop.exe");
    SetSettingsDir(FAppFolder);
    SetLanguageFor(false, {}, {});
  }
  void TearDown() override {
    qputenv("KELVAT_REGISTRY_FILE", FOldRegistry);
    qputenv("XDG_CONFIG_HOME", FOldConfig);
  }

  // Puts a fixture in place of settings.ini. QFile::copy does not overwrite, so the old file is
  // removed first. It also copies the permissions of the source, which may be read-only, so owner
  // read and write are set for tests that save afterwards.
  void UseFixture(const char* name) {
    QFile::remove(SettingsIniFileName());
    ASSERT_TRUE(QFile::copy(QString(KELVAT_FIXTURES) + "/settings/" + name, SettingsIniFileName()));
    QFile::setPermissions(SettingsIniFileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }
  // Writes a text value under the key of the current executable name, creating the key if needed.
  // The leading backslash makes the path start at the root key. Call SetSettingsExeName first to
  // write for another installation.
  void WriteInstallationValue(const QString& name, const QString& value) {
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("\\" + InstallationRegistryKey(), true));
    registry.WriteString(name, value);
  }
  void WriteInstallationBool(const QString& name, bool value) {
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("\\" + InstallationRegistryKey(), true));
    registry.WriteBool(name, value);
  }

  QTemporaryDir FTemp;
  QByteArray FOldRegistry, FOldConfig;
  QString FStoreFile, FConfig, FAppFolder;
  TScopedRecorder FUI;
};

// The settings folder.

TEST_F(SettingsTest, SettingsFolderIsTheApplicationFolderUnlessAskedOtherwise) {
  EXPECT_FALSE(IsSettingsInAppData());
  EXPECT_EQ(ChooseSettingsDir(FAppFolder, nullptr), FAppFolder);

  // A value of the wrong type counts as false and raises no message box, as the last check of this
  // test confirms.
  WriteInstallationValue("SettingsInAppData", "not a Boolean");
  EXPECT_FALSE(IsSettingsInAppData());
  WriteInstallationBool("SettingsInAppData", false);
  EXPECT_FALSE(IsSettingsInAppData());
  // Another executable's key does not count.
  SetSettingsExeName("other.exe");
  // InstallationRegistryKey follows the current executable name, so this true lands under the key
  // of other.exe while the key of shop.exe keeps its false.
  WriteInstallationBool("SettingsInAppData", true);
  SetSettingsExeName("shop.exe");
  EXPECT_FALSE(IsSettingsInAppData());
  EXPECT_TRUE(FUI->Calls().isEmpty());
}

TEST_F(SettingsTest, PerUserSettingsFolderIsCreatedWithItsParents) {
  WriteInstallationBool("SettingsInAppData", true);
  ASSERT_TRUE(IsSettingsInAppData());
  // The path is the config folder, two fixed levels and the executable name. None of it exists
  // yet, so the whole chain has to be made.
  const QString expected = FConfig + "/Pellvane/Configs/shop.exe/";
  EXPECT_EQ(ChooseSettingsDir(FAppFolder, nullptr), expected);
  EXPECT_TRUE(QFileInfo(expected).isDir());
  EXPECT_EQ(ChooseSettingsDir(FAppFolder, nullptr), expected);  // existing: used as it is
  EXPECT_TRUE(FUI->Calls().isEmpty());
}

TEST_F(SettingsTest, UncreatablePerUserFolderKeepsTheApplicationFolder) {
  WriteInstallationBool("SettingsInAppData", true);
  // No folder can be created below a plain file, so the failure does not depend on permissions and
  // happens for root too.
  QFile blocker(FConfig);  // a file where the config folder should be
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_EQ(ChooseSettingsDir(FAppFolder, nullptr), FAppFolder);
  const QList<TUICall> boxes = FUI->CallsOf("MessageDlg");
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_EQ(boxes[0].Text, "Can't create directory for settings.ini");
  EXPECT_EQ(boxes[0].Caption, "Error");
  // The box carries the caption "Error" but no icon, unlike the failed grid save further down,
  // which uses mtError.
  EXPECT_EQ(boxes[0].Icon, TMsgDlgType::mtNone);
  EXPECT_EQ(boxes[0].Buttons, TMsgDlgButtons(mbOK));
}

// [Options].

TEST_F(SettingsTest, OptionsServerAndVisibilitySwitches) {
  QStringList applied;
  // Notes the callbacks in the order they arrive, so the comparison below checks both which menus
  // are touched and in what order.
  auto record = [&](const QString& menu, bool visible) { applied << menu + (visible ? "=shown" : "=hidden"); };
  EXPECT_TRUE(ReadOptionsSettings(record).isEmpty());  // no settings.ini: all as designed
  EXPECT_TRUE(applied.isEmpty());

  UseFixture("mysql-options.ini");
  // The Windows path comes back with its backslashes untouched.
  EXPECT_EQ(ReadOptionsSettings(record), "D:\\Data\\shop.db");
  EXPECT_EQ(applied, QStringList({"mniOptions=hidden", "mniReport=shown"}));
}

TEST_F(SettingsTest, SaveDatabaseLocationWritesOrDeletesServer) {
  // With the flags false and true the name is stored; with true and false the stored name is
  // deleted, and the name passed along is ignored.
  SaveDatabaseLocation(false, true, "/data/shop.db", nullptr);
  EXPECT_EQ(ReadOptionsSettings({}), "/data/shop.db");
  SaveDatabaseLocation(false, true, "", nullptr);  // an empty name changes nothing
  EXPECT_EQ(ReadOptionsSettings({}), "/data/shop.db");
  SaveDatabaseLocation(true, false, "/ignored.db", nullptr);
  EXPECT_FALSE(TIniFile(SettingsIniFileName()).ValueExists("Options", "server"));

  const QList<TUICall> boxes = FUI->CallsOf("MessageDlg");
  // Three saves give three boxes: the notice appears even for the empty name that changed nothing.
  ASSERT_EQ(boxes.size(), 3);
  EXPECT_EQ(boxes[0].Text, "Restart the program to apply the settings.");
  EXPECT_EQ(boxes[0].Caption, "Information");
  EXPECT_EQ(boxes[0].Icon, TMsgDlgType::mtInformation);
}

TEST_F(SettingsTest, UnreadableSettingsReadAsDefaults) {
  // A folder of that name exists but cannot be opened as a file, so the readers must fall back to
  // defaults without calling the menu callback.
  ASSERT_TRUE(QDir().mkpath(SettingsIniFileName()));  // a folder where the file should be
  bool menuTouched = false;
  EXPECT_TRUE(ReadOptionsSettings([&](const QString&, bool) { menuTouched = true; }).isEmpty());
  EXPECT_FALSE(menuTouched);
  TMySQLLoginSettings login;
  EXPECT_FALSE(ReadMySQLSettings(login));
  // The folder has to go before the fixture can be copied to the same path.
  QDir().rmdir(SettingsIniFileName());

  if (::geteuid() == 0) return;  // root reads files of any mode
  UseFixture("mysql-options.ini");
  // Owner write without owner read: the file is there, but opening it for reading fails.
  QFile::setPermissions(SettingsIniFileName(), QFileDevice::WriteOwner);
  EXPECT_TRUE(ReadOptionsSettings({}).isEmpty());
  EXPECT_FALSE(ReadMySQLSettings(login));
}

// [mysql] and the saved password.

TEST_F(SettingsTest, DatabaseChoiceIsExactlyMysql) {
  struct {
    const char* Dbms;
    // The comparison is case-sensitive. The true row comes first, so the later rows also prove
    // that the global IsMySQL is set back to false.
    bool MySQL;
  } cases[] = {{"mysql", true}, {"MySQL", false}, {"MYSQL", false}, {"sqlite", false}, {"", false}};
  for (const auto& c : cases) {
    TIniFile(SettingsIniFileName()).WriteString("Options", "DBMS", c.Dbms);
    TMySQLLoginSettings login;
    EXPECT_EQ(ReadMySQLSettings(login), c.MySQL) << c.Dbms;
    EXPECT_EQ(IsMySQL, c.MySQL) << c.Dbms;
  }
  QFile::remove(SettingsIniFileName());
  TMySQLLoginSettings login;
  EXPECT_FALSE(ReadMySQLSettings(login));
  // The port would read as 3306 had the [mysql] section been looked at, so an empty one shows that
  // the reader stopped at the choice of database.
  EXPECT_TRUE(login.Port.isEmpty());  // SQLite: nothing else is read
}

TEST_F(SettingsTest, MySQLFieldsFromAnExistingFile) {
  UseFixture("mysql-options.ini");
  TMySQLLoginSettings login;
  ASSERT_TRUE(ReadMySQLSettings(login));
  EXPECT_EQ(login.Server, "db.example.lan");
  EXPECT_EQ(login.Port, "3306");  // letters read as the default
  EXPECT_EQ(login.User, "clerk");
  EXPECT_EQ(login.Database, "stock");
  EXPECT_TRUE(login.SavePassword);
  EXPECT_TRUE(login.Password.isEmpty());  // nothing stored yet
}

TEST_F(SettingsTest, MySQLRoundTripKeepsThePasswordOutOfPlainFiles) {
  // The outer spaces, colon, equals sign, semicolon and non-ASCII letter are what an ini file or a
  // wrong encoding would spoil, so the round trip must return them exactly.
  const QString password = " Pa55:wörd=;x ";
  TMySQLLoginSettings saved{"db.example.lan", "3307", "clerk", "stock", true, password};
  // The dialect must be MySQL before saving: SaveMySQLSettings then records the DBMS choice,
  // without which ReadMySQLSettings returns false and reads no further.
  SetDialect(true);
  SaveMySQLSettings(saved);

  TMySQLLoginSettings read;
  ASSERT_TRUE(ReadMySQLSettings(read));
  EXPECT_EQ(read.Server, saved.Server);
  EXPECT_EQ(read.Port, "3307");
  EXPECT_EQ(read.User, saved.User);
  EXPECT_EQ(read.Database, saved.Database);
  EXPECT_TRUE(read.SavePassword);
  EXPECT_EQ(read.Password, password);

  // Searching for the ASCII part of the password finds it whichever 8-bit encoding or UTF-8 the
  // file uses.
  EXPECT_FALSE(ReadFile(SettingsIniFileName()).contains("Pa55"));
  EXPECT_FALSE(ReadFile(FStoreFile).contains("Pa55"));
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(StoredPasswordFileName()).constData(), &info), 0);
  // The mask drops the file type bits. Mode 0600 lets the owner read and write and gives group and
  // others nothing.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // A port that is not a number is saved as 3306; an unticked box forgets the password.
  saved.Port = "port";
  saved.SavePassword = false;
  SaveMySQLSettings(saved);
  EXPECT_EQ(TIniFile(SettingsIniFileName()).ReadString("mysql", "port", ""), "3306");
  // Starts with a marker text, so the empty result below shows that the call cleared it and did
  // not just leave it alone.
  QString stored = "unchanged";
  // The second argument gives the direction: true reads into the third argument, false stores the
  // first.
  StoredPassword(QString(), true, stored);
  EXPECT_TRUE(stored.isEmpty());
  EXPECT_FALSE(ReadFile(StoredPasswordFileName()).contains("Pa55"));
}

TEST_F(SettingsTest, SQLiteSaveLeavesDbmsAlone) {
  TMySQLLoginSettings login{"h", "1", "u", "d", false, ""};
  // With the SQLite dialect a save still writes the [mysql] fields, but leaves the DBMS entry as
  // it was, here absent.
  SetDialect(false);
  SaveMySQLSettings(login);
  const TIniFile ini(SettingsIniFileName());
  EXPECT_FALSE(ini.ValueExists("Options", "DBMS"));
  EXPECT_EQ(ini.ReadString("mysql", "host", ""), "h");
  // The flag is stored as the digit 0, not as a word.
  EXPECT_EQ(ini.ReadString("mysql", "savepassword", ""), "0");
}

TEST_F(SettingsTest, PasswordsOfInstallationsStayApart) {
  QString ignored, read;
  StoredPassword("first", false, ignored);
  // The password is filed under the current executable name, so switching the name switches which
  // password is read or replaced.
  SetSettingsExeName("other.exe");
  StoredPassword("second", false, ignored);
  StoredPassword("", true, read);
  EXPECT_EQ(read, "second");
  SetSettingsExeName("shop.exe");
  StoredPassword("", true, read);
  EXPECT_EQ(read, "first");
  StoredPassword("", false, ignored);  // an empty password is stored as empty
  // When reading, the first argument plays no part: "x" does not come back.
  StoredPassword("x", true, read);
  EXPECT_TRUE(read.isEmpty());
}

TEST(PasswordScramble, OldFormReadsBack) {
  // The key has 25 characters, and text position i, counted from 0, uses key position (i + 1) mod
  // 25. The 30-character case below is long enough to go round the key and start again.
  const QString key = "ABCDEFGHIJKLMNOPQRSTUVWXY";
  // Written by the old store: the first character pairs with the key's second, the 25th with its
  // first; code units wrap at 65536.
  const struct {
    QString Scrambled;
    QString Plain;
  } cases[] = {
      {QString::fromUtf16(u"\u00b5\u00a8\u00a7\u00b7\u00ab\u00bb"), "secret"},
      {QString::fromUtf16(u"\u00a3\u00a5\u00a7\u00a9\u00ab\u00ad\u00af\u00b1\u00b3\u00b5\u00b7\u00b9"
                          u"\u00bb\u00bd\u00bf\u00c1\u00c3\u00c5\u00c7\u00c9\u00cb\u00cd\u00cf\u00d1"
                          u"\u00ba\u00bc\u0073\u0075\u0077\u0079"),
       "abcdefghijklmnopqrstuvwxyz0123"},
      {QString::fromUtf16(u"\u0041\u0487"), QString::fromUtf16(u"\uffff\u0444")},
      {"", ""},
  };
  // Each plain code unit is the scrambled one minus its key unit. For "secret", U+00B5 is 181, and
  // 181 minus 66 for "B" gives 115, which is "s". In the wrapping case U+0041 is 65, and 65 minus
  // 66 is -1, which becomes 65535, or U+FFFF.
  for (const auto& c : cases) EXPECT_EQ(UnscramblePassword(c.Scrambled, key), c.Plain);
}

TEST_F(SettingsTest, OldScrambledPasswordIsReadThenMovedOnSave) {
  // "Pa55wörd" as an older store kept it with the key it always used.
  const QString old = QString::fromUtf16(u"\u0087\u00d7\u0087\u00a0\u00a9\u0142\u00df\u009d");
  // Puts the old form where an older store left it, in the value "fordata" of the installation
  // key. No new form exists yet, so the read below has to fall back to it.
  WriteInstallationValue("fordata", old);
  QString read;
  StoredPassword("", true, read);
  EXPECT_EQ(read, QString::fromUtf8("Pa55wörd"));

  QString ignored;
  // Storing writes the new form and deletes the old value, so the last read of this test can be
  // answered from the new store alone.
  StoredPassword(read, false, ignored);
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKeyReadOnly("\\" + InstallationRegistryKey()));
  EXPECT_FALSE(registry.ValueExists("fordata"));
  StoredPassword("", true, read);
  EXPECT_EQ(read, QString::fromUtf8("Pa55wörd"));
}

TEST_F(SettingsTest, ScrambleKeyIsASetting) {
  EXPECT_EQ(PasswordScrambleKey(), "Q7vRk2Lm9XbT4pWz8NcHs3JdY");
  TRegistry registry;
  // This key lies one level above the installation keys, so one scramble key serves the
  // installations below it.
  ASSERT_TRUE(registry.OpenKey("\\Software\\PellvaneConfigs", true));
  registry.WriteString("PasswordScrambleKey", "ABCDEFGHIJKLMNOPQRSTUVWXY");
  EXPECT_EQ(PasswordScrambleKey(), "ABCDEFGHIJKLMNOPQRSTUVWXY");
  // The same scrambled text as in the first case of OldFormReadsBack, so reading "secret" shows
  // that the key from the setting was used.
  WriteInstallationValue("fordata", QString::fromUtf16(u"\u00b5\u00a8\u00a7\u00b7\u00ab\u00bb"));
  QString read;
  StoredPassword("", true, read);
  EXPECT_EQ(read, "secret");
  // Nine characters are not a usable key, so the built-in one applies again.
  registry.WriteString("PasswordScrambleKey", "too short");
  EXPECT_EQ(PasswordScrambleKey(), "Q7vRk2Lm9XbT4pWz8NcHs3JdY");
}

// Grid layout, through a stand-in for the record grid.

class TStandInGrid : public IGridLayout {
public:
  TStandInGrid(QString name, QList<int> widths, bool used)
      : FName(std::move(name)), FWidths(std::move(widths)), FUsed(used) {}
  QString GridName() const override { return FName; }
  bool IfUsed() const override { return FUsed; }
  int ColCount() const override { return int(FWidths.size()); }
  int ColWidth(int index) const override { return FWidths.at(index); }
  // The index is not checked here and QList requires it to be in range, so the loader must compare
  // it with ColCount first.
  void SetColWidth(int index, int width) override { FWidths[index] = width; }
  void AddTextColumns(int count) override {
    // New columns start at 64, so a 64 in an expected list marks a column that was added but
    // received no width from the file.
    for (int i = 0; i < count; ++i) FWidths << 64;
  }
  QList<int> Widths() const { return FWidths; }

private:
  QString FName;
  QList<int> FWidths;
  bool FUsed;
};

TEST_F(SettingsTest, GridLayoutRoundTrip) {
  TStandInGrid orders("grdOrders", {30, 120, 80}, true);
  TStandInGrid unused("grdUnused", {5, 5}, false);
  TStandInGrid calls("grdCalls", {200}, true);
  // An entry from an earlier run. Saving must leave it alone, because grdUnused reports that it
  // was not used and therefore has no new widths to store.
  TIniFile(SettingsIniFileName()).WriteString("Grids", "frmMain.grdUnused.0", "77");
  const TGridLayoutForms forms{{"frmMain", {&orders, &unused}}, {"frmCustomer", {&calls}}};
  ASSERT_TRUE(SaveGridsSettings(forms, nullptr));

  const TIniFile ini(SettingsIniFileName());
  // No section named "check" may remain in the file after a save.
  EXPECT_FALSE(ini.SectionExists("check"));
  // The old entry keeps its place at the front. New entries follow the order of the forms and
  // grids passed in, with ColCount before the widths.
  EXPECT_EQ(ini.ReadSectionValues("Grids"),
            QStringList({"frmMain.grdUnused.0=77", "frmMain.grdOrders.ColCount=3", "frmMain.grdOrders.0=30",
                         "frmMain.grdOrders.1=120", "frmMain.grdOrders.2=80", "frmCustomer.grdCalls.ColCount=1",
                         "frmCustomer.grdCalls.0=200"}));

  TStandInGrid ordersAgain("grdOrders", {}, false);
  // Loading ignores IfUsed, which matters for saving alone. There is no ColCount for this grid, so
  // it keeps its one column and takes width 77.
  TStandInGrid unusedAgain("grdUnused", {1}, false);
  TStandInGrid callsAgain("grdCalls", {}, false);
  LoadGridsSettings({{"frmMain", {&ordersAgain, &unusedAgain}}, {"frmCustomer", {&callsAgain}}});
  EXPECT_EQ(ordersAgain.Widths(), QList<int>({30, 120, 80}));
  EXPECT_EQ(unusedAgain.Widths(), QList<int>({77}));
  EXPECT_EQ(callsAgain.Widths(), QList<int>({200}));
  EXPECT_TRUE(FUI->Calls().isEmpty());
}

TEST_F(SettingsTest, GridLayoutAppliesOnlyWhatIsPresent) {
  UseFixture("grids.ini");
  // No ColCount: no new columns, widths on the columns it has (index 7 is beyond them).
  TStandInGrid orders("grdOrders", {1, 2, 3}, false);
  // ColCount 3 adds three text columns; a width that is not a number keeps the column's width.
  TStandInGrid calls("grdCalls", {}, false);
  TStandInGrid other("grdOther", {9}, false);
  LoadGridsSettings({{"frmMain", {&orders, &other}}, {"frmCustomer", {&calls}}});
  // The file has no entry for index 1, so that column keeps its 2.
  EXPECT_EQ(orders.Widths(), QList<int>({40, 2, 250}));
  // Index 0 takes 10 from the file; the other two added columns stay at the 64 they were created
  // with.
  EXPECT_EQ(calls.Widths(), QList<int>({10, 64, 64}));
  EXPECT_EQ(other.Widths(), QList<int>({9}));

  // A count no grid could have is passed over; its widths still go to the columns there are.
  for (const char* count : {"4097", "2000000000"}) {
    TIniFile(SettingsIniFileName()).WriteString("Grids", "frmCustomer.grdCalls.ColCount", count);
    TStandInGrid damaged("grdCalls", {5, 6}, false);
    LoadGridsSettings({{"frmCustomer", {&damaged}}});
    EXPECT_EQ(damaged.Widths(), QList<int>({10, 6})) << count;
  }
}

TEST_F(SettingsTest, UnwritableSettingsShowTheErrorAndSaveNothing) {
  TStandInGrid orders("grdOrders", {30}, true);
  // A file where the settings folder should be: nothing can be written below it, even by root.
  const QString blocker = FTemp.path() + "/blocked";
  QFile file(blocker);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  SetSettingsDir(blocker + "/");
  // A failed save returns false and shows one box instead of letting the exception out.
  EXPECT_FALSE(SaveGridsSettings({{"frmMain", {&orders}}}, nullptr));
  const QList<TUICall> boxes = FUI->CallsOf("MessageDlg");
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_EQ(boxes[0].Caption, "Error");
  EXPECT_EQ(boxes[0].Icon, TMsgDlgType::mtError);
  EXPECT_EQ(boxes[0].Buttons, TMsgDlgButtons(mbOK));
  // The text opens with the class name of the exception, followed by a carriage return.
  EXPECT_TRUE(boxes[0].Text.startsWith("EIniFileException\r")) << boxes[0].Text.toStdString();
  EXPECT_EQ(ReadFile(blocker), QByteArray());
}

TEST_F(SettingsTest, ReadOnlySettingsFolderKeepsTheOldFileWhole) {
  UseFixture("grids.ini");
  // The bytes are taken before the folder is locked and compared after the failed save, so a
  // truncated or half-written file would show up.
  const QByteArray before = ReadFile(SettingsIniFileName());
  TStandInGrid orders("grdOrders", {30}, true);
  {
    kelvat::test::TUnwritableFolder lock(FAppFolder);
    // GTEST_SKIP returns from the test at once, so the checks below run only where the lock took
    // effect.
    if (!lock.Done()) GTEST_SKIP() << "this file system cannot make a folder unwritable";
    EXPECT_FALSE(SaveGridsSettings({{"frmMain", {&orders}}}, nullptr));
  }
  EXPECT_EQ(ReadFile(SettingsIniFileName()), before);
  EXPECT_EQ(FUI->CallsOf("MessageDlg").size(), 1);
}

}  // namespace
