// The handlers of the registered members and global functions that the runtime serves so far,
// each bound to the code that does the work; what has none answers "not available".
#pragma once

class TfrmMainKelvat;

namespace kelvat {

class TScriptDispatcher;

void AddRuntimeHandlers(TScriptDispatcher& dispatcher, TfrmMainKelvat& mainForm);

}  // namespace kelvat
