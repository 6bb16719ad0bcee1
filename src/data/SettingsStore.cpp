// settings.ini and the installation's key in the per-user store. Every routine opens settings.ini
// afresh, so a change made by another routine or by hand is seen at once.
#include "data/SettingsStore.h"

#include "data/DatabaseGlobals.h"
#include "data/FileHelpers.h"
#include "data/Lang.h"
#include "data/StoredPassword.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileReplace.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/UserInterface.h"

#include <QDir>
#include <QFileInfo>

namespace {

// These three globals are the only state the functions below share, apart from MySQLLoginFields.
// The executable name has to be set before the registry key or the per-user folder is asked for,
// since both are built from it, and the settings folder before any routine that opens
// settings.ini.
QString GExeName;
QString GSettingsDir;
std::function<TGridLayoutForms()> GGridLayoutSource;

const QString OptionsSection = QStringLiteral("Options");
const QString MySQLSection = QStringLiteral("mysql");
const QString GridsSection = QStringLiteral("Grids");
const int DefaultMySQLPort = 3306;
const int MaxSavedGridColumns = 4096;

// "/home/u/.config" gains a slash, "/home/u/.config/" stays as it is, so a path never gets a
// doubled separator here.
QString WithSeparator(const QString& folder) {
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Form "Main", grid "List" and suffix "ColCount" give "Main.List.ColCount"; the width of its first
// column is under "Main.List.0". Loading and saving both build their keys here, so a change of
// format orphans every layout already saved.
QString GridKey(const TGridLayoutForm& form, const IGridLayout& grid, const QString& suffix) {
  return form.FormName + QLatin1Char('.') + grid.GridName() + QLatin1Char('.') + suffix;
}

TMySQLLoginSettings ReadLoginFields(const TIniFile& ini) {
  TMySQLLoginSettings login;
  login.Server = ini.ReadString(MySQLSection, QStringLiteral("host"), QString());
  login.Port = IntToStr(ini.ReadInteger(MySQLSection, QStringLiteral("port"), DefaultMySQLPort));
  login.User = ini.ReadString(MySQLSection, QStringLiteral("username"), QString());
  login.Database = ini.ReadString(MySQLSection, QStringLiteral("database"), QString());
  login.SavePassword = ini.ReadBool(MySQLSection, QStringLiteral("savepassword"), false);
  // With true as its second argument StoredPassword fills the third one; the first is unused then.
  // Without savepassword the field keeps its empty default.
  if (login.SavePassword) StoredPassword(QString(), true, login.Password);
  return login;
}

}  // namespace

TMySQLLoginSettings MySQLLoginFields;

void SetSettingsExeName(const QString& exeName) { GExeName = exeName; }

QString SettingsExeName() { return GExeName; }

void SetSettingsDir(const QString& settingsDir) { GSettingsDir = settingsDir; }

QString SettingsDir() { return GSettingsDir; }

// Looked up again on each call, so a new folder given to SetSettingsDir takes effect with the next
// read or write.
QString SettingsIniFileName() { return FindFileNoCase(GSettingsDir, QStringLiteral("settings.ini")); }

QString InstallationRegistryKey() {
  return QStringLiteral("Software\\PellvaneConfigs\\") + GExeName + QLatin1Char('\\');
}

bool IsSettingsInAppData() {
  TRegistry registry;
  registry.SetRootKey(HKEY_CURRENT_USER);
  const QString value = QStringLiteral("SettingsInAppData");
  // The order matters: ValueExists asks the key that OpenKeyReadOnly has just opened.
  if (!registry.OpenKeyReadOnly(InstallationRegistryKey()) || !registry.ValueExists(value)) return false;
  try {
    // A value that cannot be read as a Boolean raises; catching it here lets start-up go on with
    // the application folder.
    return registry.ReadBool(value);
  } catch (const Exception&) {
    return false;
  }
}

QString AppDataSettingsDir(const QString& appDataFolder, const QString& exeName) {
  return WithSeparator(appDataFolder) + QStringLiteral("Pellvane/Configs/") + exeName + QLatin1Char('/');
}

QString AppDataSettingsDir() { return AppDataSettingsDir(GetSpecialFolderPath(CSIDL_APPDATA), GExeName); }

QString UsableSettingsDir(const QString& folder, const QString& fallback, TForm* owner) {
  // A plain file of that name fails both tests, because mkpath cannot make a folder over it. The
  // fallback is returned unchecked.
  if (QFileInfo(folder).isDir() || QDir().mkpath(folder)) return folder;
  UI().MessageDlg(owner, QStringLiteral("Error"), QStringLiteral("Can't create directory for settings.ini"),
                  TMsgDlgType::mtNone, mbOK);
  return fallback;
}

// Only returns the choice; the caller must hand it to SetSettingsDir for it to take effect.
QString ChooseSettingsDir(const QString& appFolder, TForm* owner) {
  if (!IsSettingsInAppData()) return appFolder;
  return UsableSettingsDir(AppDataSettingsDir(), appFolder, owner);
}

QString ReadOptionsSettings(const TMenuVisibilitySetter& setMenuVisible) {
  const TIniFile ini(SettingsIniFileName());
  const QString server = ini.ReadString(OptionsSection, QStringLiteral("server"), QString());
  static const struct {
    const char* Key;
    const char* Menu;
  } switches[] = {
      {"VisibleOptions", "mniOptions"}, {"VisibleReport", "mniReport"}, {"VisibleDBLocation", "mniSettings"}};
  for (const auto& entry : switches) {
    const QString key = QString::fromLatin1(entry.Key);
    // An absent key leaves the menu entry as it is, so the default of true never shows an entry
    // for want of a key. An empty setter skips all switches, and the server value is still
    // returned.
    if (setMenuVisible && ini.ValueExists(OptionsSection, key))
      setMenuVisible(QString::fromLatin1(entry.Menu), ini.ReadBool(OptionsSection, key, true));
  }
  return server;
}

void SaveDatabaseLocation(bool appFolderChecked, bool dbFilenameChecked, const QString& fileName, TForm* owner) {
  {
    // The inner block destroys the INI object before the message box opens, so the file is not
    // held while the user reads it. An error raised in the block skips the message.
    TIniFile ini(SettingsIniFileName());
    // The application folder wins if both flags are set. With a chosen file but an empty name the
    // server value stays unchanged, and the restart message still appears.
    if (appFolderChecked) ini.DeleteKey(OptionsSection, QStringLiteral("server"));
    else if (dbFilenameChecked && !fileName.isEmpty())
      ini.WriteString(OptionsSection, QStringLiteral("server"), fileName);
  }
  UI().MessageDlg(owner, Lang.Info, Lang.Restart_the_program_to_apply_the_settings, TMsgDlgType::mtInformation, mbOK);
}

bool ReadMySQLSettings(TMySQLLoginSettings& login) {
  const TIniFile ini(SettingsIniFileName());
  const bool isMySQL =
      ini.ReadString(OptionsSection, QStringLiteral("DBMS"), QStringLiteral("sqlite")) == QLatin1String("mysql");
  // Set before the early return, so that SQLite also replaces a dialect left by an earlier call. A
  // missing DBMS key reads as "sqlite", and so does "MySQL", as the comparison heeds case.
  SetDialect(isMySQL);
  if (!isMySQL) return false;
  login = ReadLoginFields(ini);
  return true;
}

// The temporary INI object lives until the full expression ends, which covers the whole read.
TMySQLLoginSettings ReadMySQLLoginFields() { return ReadLoginFields(TIniFile(SettingsIniFileName())); }

void SaveMySQLSettings(const TMySQLLoginSettings& login) {
  TIniFile ini(SettingsIniFileName());
  // Nothing is written for SQLite, so saving the login fields under that dialect leaves the DBMS
  // choice alone.
  if (IsMySQL) ini.WriteString(OptionsSection, QStringLiteral("DBMS"), QStringLiteral("mysql"));
  ini.WriteString(MySQLSection, QStringLiteral("host"), login.Server);
  ini.WriteInteger(MySQLSection, QStringLiteral("port"), StrToIntDef(login.Port, DefaultMySQLPort));
  ini.WriteString(MySQLSection, QStringLiteral("username"), login.User);
  ini.WriteString(MySQLSection, QStringLiteral("database"), login.Database);
  ini.WriteBool(MySQLSection, QStringLiteral("savepassword"), login.SavePassword);
  if (login.SavePassword) {
    QString ignored;
    // With false as its second argument StoredPassword stores the first; the third is there only
    // to satisfy the signature.
    StoredPassword(login.Password, false, ignored);
  } else {
    ForgetStoredPassword();
  }
}

void SetGridLayoutSource(std::function<TGridLayoutForms()> source) { GGridLayoutSource = std::move(source); }

// Without an installed source the list is empty, and loading or saving it touches no grid. The
// grid pointers are borrowed: nothing here deletes them, and they must outlive the call that uses
// them.
TGridLayoutForms GridLayoutForms() { return GGridLayoutSource ? GGridLayoutSource() : TGridLayoutForms(); }

// Meant to run once per grid: the saved count is added to the columns already there, so a second
// run would add them again.
void LoadGridsSettings(const TGridLayoutForms& forms) {
  const TIniFile ini(SettingsIniFileName());
  for (const TGridLayoutForm& form : forms) {
    for (IGridLayout* grid : form.Grids) {
      const QString countKey = GridKey(form, *grid, QStringLiteral("ColCount"));
      if (ini.ValueExists(GridsSection, countKey)) {
        // A count no grid could have comes from a damaged file; taking it would add columns
        // for minutes before the first window shows.
        const int count = ini.ReadInteger(GridsSection, countKey, 0);
        if (count > 0 && count <= MaxSavedGridColumns) grid->AddTextColumns(count);
      }
      // ColCount is asked after the columns were added, so the new ones get their widths too.
      // Saved widths beyond the last column are ignored.
      for (int i = 0; i < grid->ColCount(); ++i) {
        const QString widthKey = GridKey(form, *grid, QString::number(i));
        if (ini.ValueExists(GridsSection, widthKey))
          grid->SetColWidth(i, ini.ReadInteger(GridsSection, widthKey, grid->ColWidth(i)));
      }
    }
  }
}

// The check, the edits and the write share one try block, so a failure in any of them ends in the
// same message box and False.
bool SaveGridsSettings(const TGridLayoutForms& forms, TForm* owner) {
  try {
    // The proof that the file can be written asks the folder, not the file: settings.ini is
    // written only when a value changed.
    if (!CanReplaceFile(SettingsIniFileName()))
      throw EIniFileException(QStringLiteral("Unable to write to %1").arg(SettingsIniFileName()));
    // All widths go to the file in one replacement, so a failure part-way leaves the old layout.
    TMemIniFile ini(SettingsIniFileName());
    for (const TGridLayoutForm& form : forms) {
      for (const IGridLayout* grid : form.Grids) {
        // A grid that ran no query is skipped, and its keys from earlier runs stay in the file,
        // since the INI object starts from the existing contents.
        if (!grid->IfUsed()) continue;
        // If a grid shrinks from 5 columns to 3, the count becomes 3 and widths 0 to 2 are
        // rewritten; the keys for 3 and 4 are not removed.
        ini.WriteInteger(GridsSection, GridKey(form, *grid, QStringLiteral("ColCount")), grid->ColCount());
        for (int i = 0; i < grid->ColCount(); ++i)
          ini.WriteInteger(GridsSection, GridKey(form, *grid, QString::number(i)), grid->ColWidth(i));
      }
    }
    // The edits so far exist only in memory; UpdateFile is what puts them on disk.
    if (ini.Modified()) ini.UpdateFile();
    return true;
  } catch (const Exception& error) {
    UI().MessageDlg(owner, QStringLiteral("Error"), error.ClassName() + QLatin1Char('\r') + error.Message(),
                    TMsgDlgType::mtError, mbOK);
    return false;
  }
}
