// The script's media player and sounds: the TMediaPlayer members and the sound globals.
#pragma once

#include <functional>

class TMediaPlayer;

namespace kelvat {

class TScriptDispatcher;

// The application's main form's component "MediaPlayer"; null when there is none.
TMediaPlayer* MainFormMediaPlayer();

// PlaySound, MessageBeep, Beep and the player's members. The player's commands act on mainPlayer
// (asked for at each call) whatever player the script names; Notify and NotifyValue are the
// named player's own.
void AddMediaHandlers(TScriptDispatcher& dispatcher, std::function<TMediaPlayer*()> mainPlayer = MainFormMediaPlayer);

}  // namespace kelvat
