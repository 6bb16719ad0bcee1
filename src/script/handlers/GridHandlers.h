// The dispatcher rows of the record grid and its columns, cells, rows and scroll bars.
#pragma once

namespace kelvat {

class TScriptDispatcher;

void AddGridHandlers(TScriptDispatcher& d);

}  // namespace kelvat
