// The player behind a TMediaPlayer: see MediaEngine.h.
#include "platform/media/MediaEngine.h"

#include "platform/media/MediaPlayer.h"

TMediaEngine::TMediaEngine(TMediaPlayer& owner) : FOwner(owner) {
  const TMediaModule* module = MediaModule();
  if (!module) return;
  IMediaPlayer::TEvents events;
  events.Loaded = [this] { FLoaded = true; };
  events.Ended = [this] { FOwner.PlayEnded(false); };
  events.Invalid = [this] {
    if (FError.isEmpty()) FError = QStringLiteral("the file is not a media file that can be played");
  };
  events.Error = [this](const QString& text) {
    if (FError.isEmpty()) FError = text.isEmpty() ? QStringLiteral("the media cannot be played") : text;
    if (FLoaded) FOwner.PlayEnded(true);
  };
  FPlayer.reset(module->MakePlayer(events));
}

// The module's player stops and tells nothing more once it goes, so nothing reaches the control
// that is going.
TMediaEngine::~TMediaEngine() { FPlayer.reset(); }
