// The handlers of the registered members and global functions that the runtime serves so far,
// each bound to the code that does the work; what has none answers "not available".
#pragma once

#include <functional>

class TIdHTTP;

namespace kelvat {

class TScriptDispatcher;

// http: the run's shared HTTP client (the main form's), asked for at each call.
void AddRuntimeHandlers(TScriptDispatcher& dispatcher, const std::function<TIdHTTP*()>& http);

}  // namespace kelvat
