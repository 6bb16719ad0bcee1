// The global functions bound as the running program has them: the database functions reaching
// the main form (its lookup refresh, its record loading, the owner of the SQL error dialog) and
// the file, text and system functions.
#include "script/globals/GlobalFunctions.h"

#include "shell/frmMainKelvat.h"

namespace kelvat {

void AddMainFormGlobals(TScriptDispatcher& dispatcher, TfrmMainKelvat& mainForm) {
  TGlobalsHost host;
  host.MainForm = &mainForm;
  host.FillDictionaries = [&mainForm](const QString& table) { mainForm.FillDictionaries(table); };
  host.ShowRecord = ShowRecordThroughButton(
      &mainForm, [&mainForm](int id, TdbButton* button, const QString& table, QString& hint) {
        mainForm.FillForm(id, button, table, hint);
      });
  AddGlobalFunctions(dispatcher, std::move(host), [&mainForm] { return mainForm.Arguments(); });
}

void AddGlobalFunctions(TScriptDispatcher& dispatcher, TGlobalsHost host, std::function<QStringList()> arguments) {
  AddDatabaseFunctions(dispatcher, std::move(host));
  AddFileFunctions(dispatcher);
  AddTextAndSystemFunctions(dispatcher, std::move(arguments));
}

}  // namespace kelvat
