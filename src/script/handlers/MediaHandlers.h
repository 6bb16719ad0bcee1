// The script's media player and sounds: the TMediaPlayer members and the sound globals.
#pragma once

#include <functional>

class TMediaPlayer;

namespace kelvat {

class TScriptDispatcher;

// PlaySound, MessageBeep and Beep.
void AddSoundHandlers(TScriptDispatcher& dispatcher);
// The player's commands act on mainPlayer (the main form's player, asked for at each call)
// whatever instance the script names; Notify and NotifyValue are the named instance's own.
void AddMediaPlayerHandlers(TScriptDispatcher& dispatcher, std::function<TMediaPlayer*()> mainPlayer);

}  // namespace kelvat
