// The global functions bound as the running program has them: the database functions reaching
// the main form (its lookup refresh, its record loading, the owner of the SQL error dialog) and
// the file, text and system functions, and Calculator on the main form's engine.
#include "script/globals/GlobalFunctions.h"

#include "platform/rtl/Exceptions.h"
#include "script/TfsScript.h"
#include "shell/frmMainKelvat.h"

namespace kelvat {

void AddMainFormGlobals(TScriptDispatcher& dispatcher, TfrmMainKelvat& mainForm) {
  TGlobalsHost host;
  host.MainForm = &mainForm;
  host.FillDictionaries = [&mainForm](const QString& table) { mainForm.FillDictionaries(table); };
  host.ShowRecord =
      ShowRecordThroughButton(&mainForm, [&mainForm](int id, TdbButton* button, const QString& table, QString& hint) {
        mainForm.FillForm(id, button, table, hint);
      });
  host.Evaluate = [&mainForm](const QString& expression) {
    auto* engine = dynamic_cast<TfsScript*>(mainForm.fsScript);
    if (!engine) throw Exception(QStringLiteral("The script engine is not available"));
    return engine->Engine().Evaluate(expression);
  };
  AddGlobalFunctions(dispatcher, std::move(host), [&mainForm] { return mainForm.Arguments(); });
}

void AddGlobalFunctions(TScriptDispatcher& dispatcher, TGlobalsHost host, std::function<QStringList()> arguments) {
  auto evaluate = host.Evaluate;
  AddDatabaseFunctions(dispatcher, std::move(host));
  AddFileFunctions(dispatcher);
  AddTextAndSystemFunctions(dispatcher, std::move(arguments), std::move(evaluate));
}

}  // namespace kelvat
