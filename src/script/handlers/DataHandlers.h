// The handlers of the data classes (registry, MySQL connection and query, parameters, the SQLite
// connection's Execute), the report classes, the printer, and the mail classes.
#pragma once

namespace kelvat {

class TScriptDispatcher;

void AddDataHandlers(TScriptDispatcher& d);
void AddMailHandlers(TScriptDispatcher& d);

}  // namespace kelvat
