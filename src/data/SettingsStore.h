// The settings store: where settings.ini lives (the application folder, or a per-user folder when
// the installation's key in the per-user store says so), and the readers and writers of its
// sections: the database choice and location, the MySQL connection fields, the main-menu
// visibility switches and the record grids' column layout. Nothing is cached: every routine opens
// settings.ini in the current settings folder, does its work and closes it again.
#pragma once

#include <QList>
#include <QString>
#include <functional>

class TForm;

// The installation, set once at start-up. The executable's name (with extension) keeps this
// application's per-user settings and stored password apart from every other's.
void SetSettingsExeName(const QString& exeName);
QString SettingsExeName();
// The folder of settings.ini, with a trailing separator; the Options dialog may change it.
void SetSettingsDir(const QString& settingsDir);
QString SettingsDir();
// settings.ini in the settings folder, found regardless of letter case.
QString SettingsIniFileName();

// The installation's key in the per-user store: "Software\PellvaneConfigs\" + exe name + "\".
QString InstallationRegistryKey();
// The per-user store's SettingsInAppData value of the installation; False when the key or the
// value is missing or unreadable.
bool IsSettingsInAppData();
// The per-user settings folder: the user's application-data folder (the XDG config folder)
// + "/Pellvane/Configs/" + exe name + "/".
QString AppDataSettingsDir();
QString AppDataSettingsDir(const QString& appDataFolder, const QString& exeName);
// folder when it exists or can be made with its parents; else the box "Can't create directory for
// settings.ini" (owned by owner) and fallback.
QString UsableSettingsDir(const QString& folder, const QString& fallback, TForm* owner);
// The settings-folder rule of start-up and of the Options dialog: appFolder, unless
// IsSettingsInAppData; then the per-user folder when it exists or can be made with its parents,
// else the box "Can't create directory for settings.ini" (owned by owner) and appFolder.
QString ChooseSettingsDir(const QString& appFolder, TForm* owner);

// Shows or hides a main-menu entry by its component name (mniOptions, mniReport, mniSettings).
using TMenuVisibilitySetter = std::function<void(const QString& menuName, bool visible)>;
// The [Options] server value (empty when absent), and the visibility switches VisibleOptions,
// VisibleReport and VisibleDBLocation applied to their menu entries, each only when present.
QString ReadOptionsSettings(const TMenuVisibilitySetter& setMenuVisible);
// The Options dialog's database location: the application folder deletes [Options] server, a
// chosen file name (when not empty) is written to it; then the restart message, owned by owner.
// Raises the INI object's error when settings.ini cannot be written.
void SaveDatabaseLocation(bool appFolderChecked, bool dbFilenameChecked, const QString& fileName, TForm* owner);

// The MySQL login dialog's fields as the settings store reads and writes them.
struct TMySQLLoginSettings {
  QString Server;             // edServer
  QString Port;               // edPort, decimal text
  QString User;               // edUser
  QString Database;           // cbDatabase's text
  bool SavePassword = false;  // chbSavePassword
  QString Password;           // edPassword
};

// The login dialog's fields as start-up read them; the dialog shows and saves these.
extern TMySQLLoginSettings MySQLLoginFields;

// Sets the dialect (IsMySQL) to whether [Options] DBMS is exactly "mysql" and returns it; only
// then login receives [mysql] host, port, username, database and savepassword, and the stored
// password when savepassword is set.
bool ReadMySQLSettings(TMySQLLoginSettings& login);
// The [mysql] fields and the stored password (when savepassword is set) whatever the dialect: what
// a later SaveMySQLSettings must write back for the fields to stay as they are.
TMySQLLoginSettings ReadMySQLLoginFields();
// Writes DBMS = "mysql" when IsMySQL, then the [mysql] fields (a port that is not a number as
// 3306); stores the password when SavePassword is set and forgets a stored one when it is not.
// Raises the INI object's error when settings.ini cannot be written.
void SaveMySQLSettings(const TMySQLLoginSettings& login);

// What the settings store needs of a record grid to keep its column layout.
class IGridLayout {
public:
  virtual ~IGridLayout() = default;
  virtual QString GridName() const = 0;
  // The grid has run its query at least once in this run (dbIfUsed).
  virtual bool IfUsed() const = 0;
  virtual int ColCount() const = 0;
  virtual int ColWidth(int index) const = 0;
  virtual void SetColWidth(int index, int width) = 0;
  virtual void AddTextColumns(int count) = 0;
};

// One form's record grids in ownership order.
struct TGridLayoutForm {
  QString FormName;
  QList<IGridLayout*> Grids;
};
// Every form of the application in the order of its form list.
using TGridLayoutForms = QList<TGridLayoutForm>;

// Where start-up and shut-down find the grids: installed by the layer that owns the forms.
void SetGridLayoutSource(std::function<TGridLayoutForms()> source);
TGridLayoutForms GridLayoutForms();

// Adds the saved number of plain text columns to each grid, then sets the saved widths of the
// columns it has; keys that are absent change nothing, and so does a count above 4096.
void LoadGridsSettings(const TGridLayoutForms& forms);
// Proves that settings.ini can be written (its folder takes a new file), then saves the column
// count and widths of every grid that ran its query, all in one write of the file, and only when
// one of them changed.
// A failure shows the error's class name, a carriage return and its message (caption "Error",
// error icon, owned by owner), saves nothing and gives False.
bool SaveGridsSettings(const TGridLayoutForms& forms, TForm* owner);
