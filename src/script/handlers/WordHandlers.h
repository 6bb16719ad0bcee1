// The script's TWord members: each forwards, argument for argument, to the word-processor object.
#pragma once

namespace kelvat {

class TScriptDispatcher;

void AddWordHandlers(TScriptDispatcher& dispatcher);

}  // namespace kelvat
