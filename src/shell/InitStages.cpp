// The stages of start-up and shut-down as the running program performs them. Each stage is one
// function, filled in by the part of the runtime it belongs to; until then it does the least
// that lets the program start: no settings, no forms beyond the main window, no database.
#include "shell/InitStages.h"

#include "forms/FormLoader.h"

#include "platform/vcl/ComCtrls.h"
#include "shell/FixedDialogs.h"

#include "data/DatabaseGlobals.h"
#include "data/SchemaBuilder.h"
#include "data/SQLiteDatabaseStage.h"
#include "data/TableDefinitions.h"
#include "platform/db/SQLiteConnection.h"
#include "shell/frmMainKelvat.h"

#include <QStandardPaths>

void TInitStages::SetLanguage() {}

QString TInitStages::LangText(const QString& name) {
  return QString(name).replace(QLatin1Char('_'), QLatin1Char(' '));
}

bool TInitStages::IsSettingsInAppData() {
  return false;
}

QString TInitStages::GetSpecialFolderPath(int folderId) {
  Q_UNUSED(folderId);
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

void TInitStages::UseSettingsDir(const QString& settingsDir) {
  Q_UNUSED(settingsDir);
}

void TInitStages::LoadForms(TAForm* mainForm, const QString& formsXml) {
  ::LoadForms(mainForm, formsXml);
}

void TInitStages::LoadGridsSettings() {}

void TInitStages::DecompressPictures(const QString& packPath, const QString& namePrefix) {
  Q_UNUSED(packPath);
  Q_UNUSED(namePrefix);
}

bool TInitStages::ReadMySQLSettings() {
  return false;
}

void TInitStages::UseIdentifierQuote(const QString& quote) {
  SetDialect(quote == QLatin1String("`"));
  // From here on the SQL helpers run on the main form's two connections.
  SetDatabaseConnections(FMainForm.SQLConnection, FMainForm.MySQLConnection);
}

QString TInitStages::ReadOptionsSettings() {
  return QString();
}

void TInitStages::ShowOptionsDialog() {
  if (frmOptionsKelvat) frmOptionsKelvat->Show();
}

void TInitStages::HideDatabaseLocationTab() {
  if (frmOptionsKelvat) frmOptionsKelvat->TabDatabaseLoc->SetTabVisible(false);
}

void TInitStages::UseDatabaseFile(const QString& databaseFile) {
  DatabaseFile = databaseFile;
}

void TInitStages::OpenSQLiteDatabase(const QString& databaseFile) {
  ::OpenSQLiteDatabase(StartupSQLiteConnection(), databaseFile);
}

void TInitStages::ConnectSQLite() {
  StartupSQLiteConnection().SetConnected(true);
}

void TInitStages::ExecSQLite(const QString& sql) {
  StartupSQLiteConnection().Execute(sql);
}

void TInitStages::OpenSQLiteQuery(const QString& sql) {
  StartupSQLiteConnection().Query(sql);
}

void TInitStages::MySQLLogin() {}

bool TInitStages::MySQLConnected() {
  return false;
}

void TInitStages::ExecMySQLQuery(const QString& sql) {
  Q_UNUSED(sql);
}

void TInitStages::DisconnectMySQL() {}

void TInitStages::RunScript() {}

QStringList TInitStages::BuildCreateTableSQL(const QString& tablesIni, const QString& tableName) {
  return ::BuildCreateTableSQL(tablesIni, tableName);
}

void TInitStages::LoadTablesIni(const QString& tablesIni) {
  ::LoadTablesIni(tablesIni);
}

void TInitStages::RegisterReportFunctions() {}

void TInitStages::FillDictionaries(const QString& tableName) {
  Q_UNUSED(tableName);
}

void TInitStages::OpenErrorChannel() {}

void TInitStages::CloseErrorChannel() {}

void TInitStages::CreateScriptRunner() {}

void TInitStages::FreeScriptRunner() {}

void TInitStages::CallScriptProcedure(const QString& name, const QStringList& arguments) {
  Q_UNUSED(name);
  Q_UNUSED(arguments);
}

void TInitStages::SaveGridsSettings() {}

void TInitStages::FreeTableDefinitions() {
  ::FreeTableDefinitions();
}

void TInitStages::FreeReportDataSets() {}
