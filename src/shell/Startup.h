// The start-up sequence of the main form (its Init) and the state it leaves behind: which
// folder the application and its settings live in, which database it uses and whether that
// database is ready for the forms.
#pragma once

#include "data/SchemaBuilder.h"

#include <QString>
#include <QStringList>
#include <functional>

class IInitStages;
class TAForm;
class TForm;

// How Init ended.
enum class TInitEnd {
  DatabaseReady,      // SQLite opened, or MySQL connected (by the login or by the script)
  SQLiteFileMissing,  // the configured database file does not exist: Options shown, nothing else
  MySQLLoginFailed,   // the login raised an error: message shown, nothing else
  DatabaseNotReady,   // MySQL not connected or the login skipped: no lookup fill
};

struct TStartupState {
  QString AppFolder;    // with a trailing separator
  QString ExeName;      // names the settings folder under application data
  QString SettingsDir;  // with a trailing separator
  bool IsMySQL = false;
  QString IdentifierQuote;
  QString DatabaseFile;  // SQLite only
  bool DatabaseReady = false;
  TInitEnd End = TInitEnd::DatabaseNotReady;
};

// Runs Init's steps through the stages. owner is the main form as the owner of its message
// boxes; mainForm is handed to the form loader. Exceptions that Init does not guard leave here.
void RunStartup(IInitStages& stages, TForm* owner, TAForm* mainForm, TStartupState& state);

// Runs schema statements one by one through exec. The first that fails, or that the builder could
// not make, stops the loop and is shown as "Exception raised with message: ", tables.ini and the
// table, the error's text, and the tables skipped after it. Returns how many ran.
qsizetype ExecuteSchema(const QString& tablesIni, const QList<TSchemaStatement>& statements,
                        const std::function<void(const QString&)>& exec);

// The folder the application lives in, from the command line: APP_FOLDER when given (after an
// optional "/debug"), else the folder of the executable as invoked (ExecutableFolder); with a
// trailing separator.
// exeName receives the name that keeps this application's settings apart from others'.
QString ApplicationFolder(const QStringList& arguments, QString* exeName = nullptr);
// The folder of the executable as invoked: of the path when it holds a "/", else of the file that
// PATH finds under that name (a link keeps its own folder), else of the running program.
QString ExecutableFolder(const QString& executable);
// True when the first argument after the program is exactly "/debug".
bool IsDebugRun(const QStringList& arguments);
