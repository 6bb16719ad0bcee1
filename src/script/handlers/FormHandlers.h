// The dispatcher rows of the forms, the screen, the application, brushes and image lists.
#pragma once

namespace kelvat {

class TScriptDispatcher;

void AddFormHandlers(TScriptDispatcher& d);

}  // namespace kelvat
