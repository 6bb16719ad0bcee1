// The dispatcher rows of the form controls: the data-bound edits, lists, pickers, panels and
// pages, the grid and its parts, menus, pictures, the form, the screen and the application.
#pragma once

namespace kelvat {

class TScriptDispatcher;

void AddControlHandlers(TScriptDispatcher& d);

}  // namespace kelvat
