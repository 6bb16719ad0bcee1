// IInitStages: every step of the main form's start-up and shut-down that belongs to another part
// of the runtime (interface texts, settings, form loader, picture pack, database, login, script,
// schema, table definitions, report functions, lookup lists, designer channel). The main form's
// Init, FormCreate, FormClose and FormDestroy call them only through this interface, so the order
// and the end states live in one place and tests can record them with a fake.
//
// Exceptions: a stage throws the class library's exceptions (platform/rtl/Exceptions.h); the
// caller decides which ones it guards, as noted on each stage.
#pragma once

#include "data/SchemaBuilder.h"
#include "platform/rtl/Variant.h"

#include <QString>
#include <QStringList>

class TAForm;

class IInitStages {
public:
  virtual ~IInitStages() = default;

  // Interface texts: fills Lang before any message is shown.
  virtual void SetLanguage() = 0;
  // One interface text of Lang by its name (e.g. "The_database_file_is_not_found").
  virtual QString LangText(const QString& name) = 0;
  // Settings folder.
  virtual bool IsSettingsInAppData() = 0;
  // The path of a shell folder by its id (26: the user's roaming application data), without a
  // trailing separator.
  virtual QString GetSpecialFolderPath(int folderId) = 0;
  // Hands the chosen settings folder (with a trailing backslash) to the settings store.
  virtual void UseSettingsDir(const QString& settingsDir) = 0;

  // Builds the main form's controls and every other form from forms.xml; sets ScriptEnabled
  // and DisableConnectDialog.
  virtual void LoadForms(TAForm* mainForm, const QString& formsXml) = 0;
  virtual void LoadGridsSettings() = 0;
  // Hands every picture of the pack to the main form's picture store.
  virtual void DecompressPictures(const QString& packPath, const QString& namePrefix) = 0;

  // Reads the [mysql] settings and fills the login dialog; gives IsMySQL.
  virtual bool ReadMySQLSettings() = 0;
  // Hands the identifier quote chosen for the dialect to the SQL builders.
  virtual void UseIdentifierQuote(const QString& quote) = 0;
  // The [Options] "server" value (empty when absent); also applies the menu visibility settings.
  virtual QString ReadOptionsSettings() = 0;
  // Shows the Options dialog without waiting for it.
  virtual void ShowOptionsDialog() = 0;
  // Hides the Options dialog's database-location tab (MySQL applications).
  virtual void HideDatabaseLocationTab() = 0;

  // SQLite: records the database file for the rest of the runtime.
  virtual void UseDatabaseFile(const QString& databaseFile) = 0;
  // SQLite: sets the connection's "Database" parameter and "FailIfMissing=False", then runs
  // "PRAGMA foreign_keys=ON;" and "PRAGMA busy_timeout=3000;" (the first opens the file).
  // Unguarded: an exception here ends the program.
  virtual void OpenSQLiteDatabase(const QString& databaseFile) = 0;
  // SQLite: sets the connection's Connected to True; a failure throws an EDatabaseError.
  virtual void ConnectSQLite() = 0;
  // SQLite: executes one statement, discarding any result; a text with more is refused.
  virtual void ExecSQLite(const QString& sql) = 0;
  // SQLite: opens a query for a result set and frees it again.
  virtual void OpenSQLiteQuery(const QString& sql) = 0;

  // MySQL: the login dialog, shown modally; an exception means no connection.
  virtual void MySQLLogin() = 0;
  virtual bool MySQLConnected() = 0;
  // MySQL: sets the start-up query's SQL text and executes it.
  virtual void ExecMySQLQuery(const QString& sql) = 0;
  virtual void DisconnectMySQL() = 0;

  // Loads, compiles and runs the application's script.
  virtual void RunScript() = 0;
  // The CREATE TABLE statements of the tables.ini at the path, for one table or all (empty name),
  // in the current dialect; a table that cannot be built carries its error instead.
  virtual QList<TSchemaStatement> BuildCreateTableSQL(const QString& tablesIni, const QString& tableName) = 0;
  virtual void LoadTablesIni(const QString& tablesIni) = 0;
  // The five report functions and the QR-code report class.
  virtual void RegisterReportFunctions() = 0;
  // Fills every lookup list without a parent list (empty name) or those of one table.
  virtual void FillDictionaries(const QString& tableName) = 0;

  // The error channel to the designer, opened in "/debug" runs.
  virtual void OpenErrorChannel() = 0;
  virtual void CloseErrorChannel() = 0;

  // The script runner that the main form keeps for the run.
  virtual void CreateScriptRunner() = 0;
  virtual void FreeScriptRunner() = 0;
  // Calls a script procedure by name with text arguments; a name the script lacks runs nothing.
  virtual void CallScriptProcedure(const QString& name, const QStringList& arguments) = 0;
  // The same with typed arguments (texts, 32-bit integers, Booleans), each var parameter's final
  // value written back into arguments; the routine's result, Null when the script lacks it.
  virtual TVariant CallScriptFunction(const QString& name, QList<TVariant>& arguments) = 0;

  // Shut-down.
  virtual void SaveGridsSettings() = 0;
  // Frees the table definitions (FieldTypeList, CalcFieldList); harmless when never made.
  virtual void FreeTableDefinitions() = 0;
  // Frees the result sets of the last report (MySQL's, then SQLite's) when they exist.
  virtual void FreeReportDataSets() = 0;
};

class TfrmMainKelvat;

// The stages of the running program. Each method is one small function in InitStages.cpp that
// the part of the runtime it belongs to fills in; the main form reaches them through this class.
class TInitStages : public IInitStages {
public:
  explicit TInitStages(TfrmMainKelvat& mainForm) : FMainForm(mainForm) {}

  void SetLanguage() override;
  QString LangText(const QString& name) override;
  bool IsSettingsInAppData() override;
  QString GetSpecialFolderPath(int folderId) override;
  void UseSettingsDir(const QString& settingsDir) override;
  void LoadForms(TAForm* mainForm, const QString& formsXml) override;
  void LoadGridsSettings() override;
  void DecompressPictures(const QString& packPath, const QString& namePrefix) override;
  bool ReadMySQLSettings() override;
  void UseIdentifierQuote(const QString& quote) override;
  QString ReadOptionsSettings() override;
  void ShowOptionsDialog() override;
  void HideDatabaseLocationTab() override;
  void UseDatabaseFile(const QString& databaseFile) override;
  void OpenSQLiteDatabase(const QString& databaseFile) override;
  void ConnectSQLite() override;
  void ExecSQLite(const QString& sql) override;
  void OpenSQLiteQuery(const QString& sql) override;
  void MySQLLogin() override;
  bool MySQLConnected() override;
  void ExecMySQLQuery(const QString& sql) override;
  void DisconnectMySQL() override;
  void RunScript() override;
  QList<TSchemaStatement> BuildCreateTableSQL(const QString& tablesIni, const QString& tableName) override;
  void LoadTablesIni(const QString& tablesIni) override;
  void RegisterReportFunctions() override;
  void FillDictionaries(const QString& tableName) override;
  void OpenErrorChannel() override;
  void CloseErrorChannel() override;
  void CreateScriptRunner() override;
  void FreeScriptRunner() override;
  void CallScriptProcedure(const QString& name, const QStringList& arguments) override;
  TVariant CallScriptFunction(const QString& name, QList<TVariant>& arguments) override;
  void SaveGridsSettings() override;
  void FreeTableDefinitions() override;
  void FreeReportDataSets() override;

private:
  [[maybe_unused]] TfrmMainKelvat& FMainForm;
};
