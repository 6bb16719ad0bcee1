// Init, step by step: language, settings folder, forms, grid widths, pictures, database choice,
// connection, script, schema, table definitions, report functions and the first lookup fill.
#include "shell/Startup.h"

#include "data/FileHelpers.h"
#include "data/SettingsStore.h"
#include "forms/StartupFlags.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/UserInterface.h"
#include "shell/InitStages.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <functional>

namespace {

QString WithSeparator(const QString& folder) {
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// A path from settings may be written Windows-style.
QString FileSystemPath(const QString& path) {
  return QDir::fromNativeSeparators(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')));
}

QString MessageOf(const std::exception& error) {
  if (auto* exception = dynamic_cast<const Exception*>(&error)) return exception->Message();
  return QString::fromLocal8Bit(error.what());
}

void ChooseSettingsDir(IInitStages& stages, TForm* owner, TStartupState& state) {
  state.SettingsDir = state.AppFolder;
  if (stages.IsSettingsInAppData()) {
    const QString folder = AppDataSettingsDir(
        FileSystemPath(stages.GetSpecialFolderPath(CSIDL_APPDATA)), state.ExeName);
    state.SettingsDir = UsableSettingsDir(folder, state.AppFolder, owner);
  }
  stages.UseSettingsDir(state.SettingsDir);
}

// Returns false when Init must end here (the configured file is missing).
bool StartSQLite(IInitStages& stages, TForm* owner, TStartupState& state) {
  state.DatabaseFile = state.AppFolder + QStringLiteral("sqlite.db");
  const QString server = stages.ReadOptionsSettings();
  if (!server.isEmpty()) {
    if (QFileInfo::exists(FileSystemPath(server))) {
      state.DatabaseFile = server;
    } else {
      stages.UseDatabaseFile(state.DatabaseFile);
      UI().MessageDlg(owner, stages.LangText(QStringLiteral("Error")),
                      stages.LangText(QStringLiteral("The_database_file_is_not_found")) +
                          QLatin1Char('\r') + server,
                      TMsgDlgType::mtInformation, mbOK);
      stages.ShowOptionsDialog();
      state.End = TInitEnd::SQLiteFileMissing;
      return false;
    }
  }
  stages.UseDatabaseFile(state.DatabaseFile);
  const bool isNew = !QFileInfo::exists(FileSystemPath(state.DatabaseFile));
  stages.OpenSQLiteDatabase(state.DatabaseFile);
  try {
    stages.ConnectSQLite();
  } catch (const Exception& error) {
    if (!error.InheritsFrom(QStringLiteral("EDatabaseError"))) throw;
    UI().ShowMessage(QStringLiteral("Exception raised with message") + error.Message());
  }
  if (ScriptEnabled) stages.RunScript();
  if (isNew) {
    const QStringList statements =
        stages.BuildCreateTableSQL(state.AppFolder + QStringLiteral("tables.ini"), QString());
    ExecuteSchema(statements, [&](const QString& sql) { stages.ExecSQLite(sql); });
  }
  state.DatabaseReady = true;
  try {
    stages.OpenSQLiteQuery(QStringLiteral("SELECT name FROM sqlite_master WHERE type = \"table\""));
  } catch (const std::exception& error) {
    UI().MessageDlg(owner, QStringLiteral("Error"),
                    QStringLiteral("Exception raised with message: \r") + MessageOf(error),
                    TMsgDlgType::mtError, mbOK);
  }
  state.End = TInitEnd::DatabaseReady;
  return true;
}

// Returns false when Init must end here (the login raised an error).
bool StartMySQL(IInitStages& stages, TStartupState& state) {
  stages.HideDatabaseLocationTab();
  state.End = TInitEnd::DatabaseNotReady;
  if (DisableConnectDialog) {
    if (ScriptEnabled) stages.RunScript();
    return true;
  }
  try {
    stages.MySQLLogin();
  } catch (...) {
    UI().ShowMessage(QStringLiteral("Can't connect to MySQL server"));
    state.End = TInitEnd::MySQLLoginFailed;
    return false;
  }
  if (ScriptEnabled) stages.RunScript();
  if (stages.MySQLConnected()) {
    state.DatabaseReady = true;
    state.End = TInitEnd::DatabaseReady;
    const QStringList statements =
        stages.BuildCreateTableSQL(state.AppFolder + QStringLiteral("tables.ini"), QString());
    ExecuteSchema(QStringList{QStringLiteral("SET foreign_key_checks = 0;")} + statements,
                  [&](const QString& sql) { stages.ExecMySQLQuery(sql); });
    stages.ExecMySQLQuery(QStringLiteral("SET foreign_key_checks = 1;"));
  }
  return true;
}

}  // namespace

void ExecuteSchema(const QStringList& statements, const std::function<void(const QString&)>& exec) {
  try {
    for (const QString& sql : statements) exec(sql);
  } catch (const std::exception& error) {
    UI().ShowMessage(QStringLiteral("Exception raised with message: ") + MessageOf(error));
  }
}

void RunStartup(IInitStages& stages, TForm* owner, TAForm* mainForm, TStartupState& state) {
  stages.SetLanguage();
  ChooseSettingsDir(stages, owner, state);
  stages.LoadForms(mainForm, state.AppFolder + QStringLiteral("forms.xml"));
  stages.LoadGridsSettings();
  const QString pack = state.AppFolder + QStringLiteral("graphics.dll");
  if (QFileInfo::exists(pack)) stages.DecompressPictures(pack, QString());
  state.IsMySQL = stages.ReadMySQLSettings();
  state.IdentifierQuote = state.IsMySQL ? QStringLiteral("`") : QStringLiteral("\"");
  stages.UseIdentifierQuote(state.IdentifierQuote);
  const bool goOn = state.IsMySQL ? StartMySQL(stages, state) : StartSQLite(stages, owner, state);
  if (!goOn) return;
  stages.LoadTablesIni(state.AppFolder + QStringLiteral("tables.ini"));
  stages.RegisterReportFunctions();
  if (state.DatabaseReady) stages.FillDictionaries(QString());
}

bool IsDebugRun(const QStringList& arguments) {
  return arguments.size() > 1 && arguments.at(1) == u"/debug";
}

QString ApplicationFolder(const QStringList& arguments, QString* exeName) {
  const int folderArgument = IsDebugRun(arguments) ? 2 : 1;
  const QString executable = arguments.value(0);
  if (arguments.size() > folderArgument) {
    const QString folder = QDir::cleanPath(QFileInfo(arguments.at(folderArgument)).absoluteFilePath());
    // Applications started by folder each keep their own settings, named after their folder.
    if (exeName) *exeName = QFileInfo(folder).fileName();
    return WithSeparator(folder);
  }
  if (exeName) *exeName = QFileInfo(executable).fileName();
  return WithSeparator(QFileInfo(executable).absolutePath());
}
