// The script's web browser: TWebBrowser's constructor, its navigation and its document helpers.
#pragma once

namespace kelvat {

class TScriptDispatcher;

void AddBrowserHandlers(TScriptDispatcher& dispatcher);

}  // namespace kelvat
