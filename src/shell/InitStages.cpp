// The stages of start-up and shut-down as the running program performs them. Each stage is one
// function, filled in by the part of the runtime it belongs to; until then it does the least
// that lets the program start: no settings, no forms beyond the main window, no database.
#include "shell/InitStages.h"

#include "forms/FormLoader.h"
#include "forms/TdbStringGridEx.h"

#include "data/DatabaseGlobals.h"
#include "data/FileHelpers.h"
#include "data/Lang.h"
#include "data/PackFiles.h"
#include "data/SQLiteDatabaseStage.h"
#include "data/SchemaBuilder.h"
#include "data/SettingsStore.h"
#include "data/SqlExecution.h"
#include "data/TableDefinitions.h"
#include "platform/db/MyQuery.h"
#include "platform/db/MySQLConnection.h"
#include "platform/db/SQLiteConnection.h"
#include "platform/net/NetSettings.h"
#include "platform/rtl/IniFile.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Menus.h"
#include "shell/FixedDialogs.h"
#include "shell/ReportFunctions.h"
#include "shell/ScriptBridge.h"
#include "shell/Startup.h"
#include "shell/frmMainKelvat.h"

#include <QDir>
#include <optional>

namespace {

// Relabels a component of a form by name (an empty name is the form itself); a component the
// form lacks is skipped, so the texts never depend on how complete a dialog is.
TCaptionSetter CaptionSetterOf(TComponent* form) {
  return [form](const QString& name, const QString& caption) {
    if (!form) return;
    TComponent* target = name.isEmpty() ? form : form->FindComponent(name);
    if (auto* item = dynamic_cast<TMenuItem*>(target)) item->SetCaption(caption);
    else if (auto* control = dynamic_cast<TControl*>(target)) control->SetCaption(caption);
  };
}

}  // namespace

void TInitStages::SetLanguage() { ::SetLanguage(CaptionSetterOf(&FMainForm), CaptionSetterOf(frmOptionsKelvat)); }

QString TInitStages::LangText(const QString& name) { return Lang.Text(name); }

bool TInitStages::IsSettingsInAppData() {
  // The installation's key is named after the same name that start-up gives the application.
  QString exeName;
  ApplicationFolder(FMainForm.Arguments(), &exeName);
  SetSettingsExeName(exeName);
  return ::IsSettingsInAppData();
}

QString TInitStages::GetSpecialFolderPath(int folderId) { return ::GetSpecialFolderPath(folderId); }

void TInitStages::UseSettingsDir(const QString& settingsDir) { SetSettingsDir(settingsDir); }

void TInitStages::LoadForms(TAForm* mainForm, const QString& formsXml) {
  // The record grids keep their column widths in settings.ini from here on.
  SetGridLayoutSource(&RecordGridLayouts);
  ::LoadForms(mainForm, formsXml);
}

void TInitStages::LoadGridsSettings() { ::LoadGridsSettings(GridLayoutForms()); }

void TInitStages::DecompressPictures(const QString& packPath, const QString& namePrefix) {
  // A damaged pack or a picture that does not read costs the pictures, not the start: one message
  // says what went wrong, every picture read before it stays, and start-up goes on.
  std::optional<Exception> failure;
  try {
    ::DecompressPictures(packPath, namePrefix, [&](const QByteArray& data, const QString& name) {
      try {
        FMainForm.LoadPicture(data, name);
      } catch (const Exception& e) {
        if (!failure) failure = e;
      }
    });
  } catch (const Exception& e) {
    if (!failure) failure = e;
  }
  if (!failure) return;
  failure->SetMessage(QDir::toNativeSeparators(packPath) + QStringLiteral(": ") + failure->Message());
  if (Application) Application->ShowException(*failure);
}

bool TInitStages::ReadMySQLSettings() { return ::ReadMySQLSettings(MySQLLoginFields); }

void TInitStages::UseIdentifierQuote(const QString& quote) {
  SetDialect(quote == QLatin1String("`"));
  // From here on the SQL helpers run on the main form's two connections.
  SetDatabaseConnections(FMainForm.SQLConnection, FMainForm.MySQLConnection);
}

QString TInitStages::ReadOptionsSettings() {
  ReadNetSettings(TIniFile(SettingsIniFileName()));
  return ::ReadOptionsSettings([this](const QString& menuName, bool visible) {
    if (auto* item = dynamic_cast<TMenuItem*>(FMainForm.FindComponent(menuName))) item->SetVisible(visible);
  });
}

void TInitStages::ShowOptionsDialog() {
  if (frmOptionsKelvat) frmOptionsKelvat->Show();
}

void TInitStages::HideDatabaseLocationTab() {
  if (frmOptionsKelvat) frmOptionsKelvat->TabDatabaseLoc->SetTabVisible(false);
}

void TInitStages::UseDatabaseFile(const QString& databaseFile) { DatabaseFile = databaseFile; }

void TInitStages::OpenSQLiteDatabase(const QString& databaseFile) {
  ::OpenSQLiteDatabase(StartupSQLiteConnection(), databaseFile);
}

void TInitStages::ConnectSQLite() { StartupSQLiteConnection().SetConnected(true); }

void TInitStages::ExecSQLite(const QString& sql) { StartupSQLiteConnection().ExecuteOne(sql); }

void TInitStages::OpenSQLiteQuery(const QString& sql) { StartupSQLiteConnection().Query(sql); }

void TInitStages::MySQLLogin() {
  if (!frmMySQLLogin) return;
  frmMySQLLogin->SetConnection(FMainForm.MySQLConnection);
  // Start-up goes on whatever the dialog answers: the connection's state decides what follows.
  frmMySQLLogin->Connect();
}

bool TInitStages::MySQLConnected() { return FMainForm.MySQLConnection && FMainForm.MySQLConnection->Connected(); }

void TInitStages::ExecMySQLQuery(const QString& sql) {
  FMainForm.MySQLQuery->SetSQL(sql);
  FMainForm.MySQLQuery->Execute();
}

void TInitStages::DisconnectMySQL() {
  if (FMainForm.MySQLConnection) FMainForm.MySQLConnection->Disconnect();
}

void TInitStages::RunScript() {
  if (IScriptBridge* bridge = ScriptBridge()) bridge->RunScript();
}

QList<TSchemaStatement> TInitStages::BuildCreateTableSQL(const QString& tablesIni, const QString& tableName) {
  return BuildSchema(tablesIni, tableName);
}

void TInitStages::LoadTablesIni(const QString& tablesIni) { ::LoadTablesIni(tablesIni); }

void TInitStages::RegisterReportFunctions() { ::RegisterReportFunctions(*FMainForm.frxReport); }

void TInitStages::FillDictionaries(const QString& tableName) { FMainForm.FillDictionaries(tableName); }

void TInitStages::OpenErrorChannel() {
  if (IScriptBridge* bridge = ScriptBridge()) bridge->OpenErrorChannel(FMainForm);
}

void TInitStages::CloseErrorChannel() {
  if (IScriptBridge* bridge = ScriptBridge()) bridge->CloseErrorChannel();
}

void TInitStages::CreateScriptRunner() {
  if (IScriptBridge* bridge = ScriptBridge()) bridge->CreateScriptRunner(FMainForm);
}

void TInitStages::FreeScriptRunner() {
  if (IScriptBridge* bridge = ScriptBridge()) bridge->FreeScriptRunner();
}

void TInitStages::CallScriptProcedure(const QString& name, const QStringList& arguments) {
  QList<TVariant> args;
  for (const QString& argument : arguments) args << TVariant(argument);
  CallScript(FMainForm.fsScript, name, args);
}

TVariant TInitStages::CallScriptFunction(const QString& name, QList<TVariant>& arguments) {
  return CallScript1(FMainForm.fsScript, name, arguments);
}

void TInitStages::SaveGridsSettings() { ::SaveGridsSettings(GridLayoutForms(), &FMainForm); }

void TInitStages::FreeTableDefinitions() { ::FreeTableDefinitions(); }

void TInitStages::FreeReportDataSets() { FreeQueryDataSets(); }
