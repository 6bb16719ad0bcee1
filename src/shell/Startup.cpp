// Init, step by step: language, settings folder, forms, grid widths, pictures, database choice,
// connection, script, schema, table definitions, report functions and the first lookup fill.
#include "shell/Startup.h"

#include "data/FileHelpers.h"
#include "data/SettingsStore.h"
#include "forms/StartupFlags.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"
#include "platform/vcl/UserInterface.h"
#include "shell/InitStages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <functional>

namespace {

QString WithSeparator(const QString& folder) {
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// A path from settings may be written Windows-style; "\\dir\\x.db" is below the root, as it was
// on the drive the program ran from, and a path without a root is below the application folder.
QString FileSystemPath(const QString& path, const QString& appFolder) {
  return StoredPathToNative(path, IsStoredAbsolute(path) ? QStringLiteral("/") : appFolder);
}

QString MessageOf(const std::exception& error) {
  if (auto* exception = dynamic_cast<const Exception*>(&error)) return exception->Message();
  return QString::fromLocal8Bit(error.what());
}

void ChooseSettingsDir(IInitStages& stages, TForm* owner, TStartupState& state) {
  state.SettingsDir = state.AppFolder;
  if (stages.IsSettingsInAppData()) {
    const QString folder =
        AppDataSettingsDir(FileSystemPath(stages.GetSpecialFolderPath(CSIDL_APPDATA), state.AppFolder), state.ExeName);
    state.SettingsDir = UsableSettingsDir(folder, state.AppFolder, owner);
  }
  stages.UseSettingsDir(state.SettingsDir);
}

// Brings the SQLite file up to tables.ini: every statement in one transaction, so a start with
// nothing to create stays quick, and on every start, so a start that failed before the tables
// were made is made good by the next one.
void BuildSQLiteSchema(IInitStages& stages, const TStartupState& state) {
  const QString tablesIni = FindFileNoCase(state.AppFolder, QStringLiteral("tables.ini"));
  const QList<TSchemaStatement> statements = stages.BuildCreateTableSQL(tablesIni, QString());
  if (statements.isEmpty()) return;
  const auto exec = [&](const QString& sql) { stages.ExecSQLite(sql); };
  const QList<TSchemaStatement> begin{{QString(), QStringLiteral("BEGIN"), QString()}};
  // Nothing to commit when not even the transaction began; what ran before a failing table is
  // kept, and the rest is tried again on the next start.
  if (ExecuteSchema(tablesIni, begin + statements, exec) == 0) return;
  if (ExecuteSchema(tablesIni, {{QString(), QStringLiteral("COMMIT"), QString()}}, exec) == 0) {
    try {
      stages.ExecSQLite(QStringLiteral("ROLLBACK"));
    } catch (const std::exception&) {}
  }
}

// Returns false when Init must end here (the configured file is missing).
bool StartSQLite(IInitStages& stages, TForm* owner, TStartupState& state) {
  state.DatabaseFile = state.AppFolder + QStringLiteral("sqlite.db");
  const QString server = stages.ReadOptionsSettings();
  if (!server.isEmpty()) {
    // The file is opened under the name the check found, never as written.
    const QString configured = FileSystemPath(server, state.AppFolder);
    if (QFileInfo::exists(configured)) {
      state.DatabaseFile = configured;
    } else {
      stages.UseDatabaseFile(state.DatabaseFile);
      UI().MessageDlg(owner, stages.LangText(QStringLiteral("Error")),
                      stages.LangText(QStringLiteral("The_database_file_is_not_found")) + QLatin1Char('\r') + server,
                      TMsgDlgType::mtInformation, mbOK);
      stages.ShowOptionsDialog();
      state.End = TInitEnd::SQLiteFileMissing;
      return false;
    }
  }
  stages.UseDatabaseFile(state.DatabaseFile);
  stages.OpenSQLiteDatabase(state.DatabaseFile);
  try {
    stages.ConnectSQLite();
  } catch (const Exception& error) {
    if (!error.InheritsFrom(QStringLiteral("EDatabaseError"))) throw;
    UI().ShowMessage(QStringLiteral("Exception raised with message") + error.Message());
  }
  if (ScriptEnabled) stages.RunScript();
  BuildSQLiteSchema(stages, state);
  state.DatabaseReady = true;
  try {
    stages.OpenSQLiteQuery(QStringLiteral("SELECT name FROM sqlite_master WHERE type = \"table\""));
  } catch (const std::exception& error) {
    UI().MessageDlg(owner, QStringLiteral("Error"),
                    QStringLiteral("Exception raised with message: \r") + MessageOf(error), TMsgDlgType::mtError, mbOK);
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
    const QString tablesIni = FindFileNoCase(state.AppFolder, QStringLiteral("tables.ini"));
    const QList<TSchemaStatement> statements = stages.BuildCreateTableSQL(tablesIni, QString());
    ExecuteSchema(
        tablesIni,
        QList<TSchemaStatement>{{QString(), QStringLiteral("SET foreign_key_checks = 0;"), QString()}} + statements,
        [&](const QString& sql) { stages.ExecMySQLQuery(sql); });
    stages.ExecMySQLQuery(QStringLiteral("SET foreign_key_checks = 1;"));
  }
  return true;
}

}  // namespace

qsizetype ExecuteSchema(const QString& tablesIni, const QList<TSchemaStatement>& statements,
                        const std::function<void(const QString&)>& exec) {
  for (qsizetype i = 0; i < statements.size(); ++i) {
    const TSchemaStatement& statement = statements.at(i);
    QString error = statement.Error;
    if (error.isEmpty()) {
      try {
        exec(statement.Sql);
        continue;
      } catch (const std::exception& failure) {
        error = MessageOf(failure);
      }
    }
    QString message = QStringLiteral("Exception raised with message: ");
    if (!statement.Table.isEmpty())
      message += QStringLiteral("%1, table \"%2\": ").arg(QDir::toNativeSeparators(tablesIni), statement.Table);
    message += error;
    QStringList skipped;
    for (qsizetype j = i + 1; j < statements.size(); ++j)
      if (!statements.at(j).Table.isEmpty()) skipped << statements.at(j).Table;
    if (!skipped.isEmpty()) message += QStringLiteral("\rTables skipped: ") + skipped.join(QStringLiteral(", "));
    UI().ShowMessage(message);
    return i;
  }
  return statements.size();
}

void RunStartup(IInitStages& stages, TForm* owner, TAForm* mainForm, TStartupState& state) {
  stages.SetLanguage();
  // Said as such: every file of the application would be missing, forms.xml only the first.
  if (!QFileInfo(state.AppFolder).isDir())
    throw EFOpenError(
        QStringLiteral("The application folder %1 does not exist").arg(QDir::toNativeSeparators(state.AppFolder)));
  ChooseSettingsDir(stages, owner, state);
  stages.LoadForms(mainForm, FindFileNoCase(state.AppFolder, QStringLiteral("forms.xml")));
  stages.LoadGridsSettings();
  const QString pack = FindFileNoCase(state.AppFolder, QStringLiteral("graphics.dll"));
  if (QFileInfo::exists(pack)) stages.DecompressPictures(pack, QString());
  state.IsMySQL = stages.ReadMySQLSettings();
  state.IdentifierQuote = state.IsMySQL ? QStringLiteral("`") : QStringLiteral("\"");
  stages.UseIdentifierQuote(state.IdentifierQuote);
  const bool goOn = state.IsMySQL ? StartMySQL(stages, state) : StartSQLite(stages, owner, state);
  if (!goOn) return;
  stages.LoadTablesIni(FindFileNoCase(state.AppFolder, QStringLiteral("tables.ini")));
  stages.RegisterReportFunctions();
  if (state.DatabaseReady) stages.FillDictionaries(QString());
}

bool IsDebugRun(const QStringList& arguments) { return arguments.size() > 1 && arguments.at(1) == u"/debug"; }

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
  return WithSeparator(ExecutableFolder(executable));
}

QString ExecutableFolder(const QString& executable) {
  if (executable.contains(QLatin1Char('/'))) return QFileInfo(executable).absolutePath();
  // Started by its bare name, the program was found through PATH: the folder it was found in, a
  // link's own folder rather than its target's.
  const QString found = QStandardPaths::findExecutable(executable);
  if (!found.isEmpty()) return QFileInfo(found).absolutePath();
  return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QFileInfo(executable).absolutePath();
}
