// The script's global functions on the application's database and on files and folders,
// bound into the dispatcher by name. Arguments arrive by position, defaults already filled in by
// the engine; var arguments are written back into their positions.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class TComponent;
class TVariant;
class TForm;
class TdbButton;
class TfrmMainKelvat;

namespace kelvat {

class TScriptDispatcher;

// What the database functions need of the main form; any part may be empty where a caller (a
// test) has no main form, and the function then does only its database part.
struct TGlobalsHost {
  TForm* MainForm = nullptr;  // owner of the SQL error dialog and of ShowRecord's button
  std::function<void(const QString& tableName)> FillDictionaries;
  // Loads record id of tableName into the forms named like form and shows them (the main form's
  // FillForm with a button it is given); gives the hint of the closed form.
  std::function<void(TForm& form, const QString& tableName, int id, QString& hint)> ShowRecord;
  // Evaluates an expression in the running script (Calculator).
  std::function<TVariant(const QString& expression)> Evaluate;
};

// TGlobalsHost::ShowRecord over the main form's FillForm: a temporary button owned by owner names
// the form and the record, and is freed also when the load fails.
std::function<void(TForm&, const QString&, int, QString&)> ShowRecordThroughButton(
    TComponent* owner, std::function<void(int, TdbButton*, const QString&, QString&)> fillForm);

void AddDatabaseFunctions(TScriptDispatcher& dispatcher, TGlobalsHost host);
void AddFileFunctions(TScriptDispatcher& dispatcher);

// Text, numbers, ISO weeks and the system services; arguments gives the program's command line
// (the program first, as ParamStr counts), evaluate is TGlobalsHost::Evaluate.
void AddTextAndSystemFunctions(TScriptDispatcher& dispatcher, std::function<QStringList()> arguments,
                               std::function<TVariant(const QString&)> evaluate);

// All of them, as the run has them: what every global function is bound to.
void AddGlobalFunctions(TScriptDispatcher& dispatcher, TGlobalsHost host, std::function<QStringList()> arguments);

// All of them, bound to the main form of the run.
void AddMainFormGlobals(TScriptDispatcher& dispatcher, TfrmMainKelvat& mainForm);

// Rolls back every transaction a script began and did not commit, telling the user; called when
// a script call ends in an error. False when there was none.
bool RollBackScriptTransactions();

}  // namespace kelvat
