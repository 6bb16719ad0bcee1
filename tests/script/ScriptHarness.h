// An engine with the runtime's script side installed as the program installs it, for tests that
// run scripts against it: the dispatcher with the runtime's handlers (and the global functions
// where asked), then the standard class packs and the runtime's interface. What scripts print is
// kept, and a script error ends the printed text as "script error: " and its message.
#pragma once

#include "platform/pascal/Engine.h"
#include "platform/pascal/ScriptError.h"
#include "script/RuntimeHandlers.h"
#include "script/ScriptDispatcher.h"
#include "script/ScriptInterface.h"
#include "script/globals/GlobalFunctions.h"
#include "script/packs/Packs.h"

#include <QString>
#include <functional>

class TScriptHarness {
protected:
  kelvat::pascal::TPascalEngine E;
  kelvat::TScriptDispatcher Dispatcher{E.Host()};
  QString Out;

  // more adds handlers of the test's own after the runtime's; objects are the interface's named
  // objects (MediaPlayer ...).
  void InstallScriptRuntime(bool globals = false, const kelvat::TInterfaceObjects& objects = {},
                            const std::function<void(kelvat::TScriptDispatcher&)>& more = {}) {
    Dispatcher.Install();
    kelvat::AddRuntimeHandlers(Dispatcher, {});
    if (globals) kelvat::AddGlobalFunctions(Dispatcher, {}, {});
    if (more) more(Dispatcher);
    kelvat::packs::RegisterStandardPacks(E.Host());
    kelvat::RegisterScriptInterface(E.Host(), objects);
    E.SetWriter([this](const QString& s) { Out += s; });
  }

  // What the script printed while run ran.
  QString Printed(const std::function<void()>& run) {
    Out.clear();
    try {
      run();
    } catch (const kelvat::pascal::TScriptError& e) {
      return Out + QStringLiteral("script error: ") + e.Message;
    }
    return Out;
  }
  // Runs the compiled script's main block.
  QString Executed() {
    return Printed([this] { E.Execute(); });
  }
  // Calls a routine of the compiled script.
  QString Call(const char* routine) {
    return Printed([this, routine] { E.CallFunction(QString::fromLatin1(routine), {}); });
  }
};
