// The runtime's handlers, grouped by the service that does the work.
#include "script/RuntimeHandlers.h"

#include "script/ScriptDispatcher.h"

namespace kelvat {

void AddRuntimeHandlers(TScriptDispatcher& dispatcher, TfrmMainKelvat& mainForm) {
  (void)dispatcher;
  (void)mainForm;
}

}  // namespace kelvat
