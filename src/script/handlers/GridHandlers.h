// The record grid's rows and those of its parts: cells, rows, columns, footers and scroll bars.
#pragma once

#include "script/ScriptDispatcher.h"

namespace kelvat {

void AddGridHandlers(TScriptDispatcher& d);

}  // namespace kelvat
