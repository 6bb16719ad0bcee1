// The Qt player behind a TMediaPlayer: see MediaEngine.h.
#include "platform/media/MediaEngine.h"

#include "platform/media/MediaPlayer.h"

TMediaEngine::TMediaEngine(TMediaPlayer& owner) : FOwner(owner) {
  FPlayer.setAudioOutput(&FOutput);
  connect(&FPlayer, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
    switch (status) {
      case QMediaPlayer::LoadedMedia:
      case QMediaPlayer::BufferingMedia:
      case QMediaPlayer::BufferedMedia: FLoaded = true; break;
      case QMediaPlayer::EndOfMedia: FOwner.PlayEnded(false); break;
      case QMediaPlayer::InvalidMedia:
        if (FError.isEmpty()) FError = QStringLiteral("the file is not a media file that can be played");
        break;
      default: break;
    }
  });
  connect(&FPlayer, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString& text) {
    if (FError.isEmpty()) FError = text.isEmpty() ? QStringLiteral("the media cannot be played") : text;
    if (FLoaded) FOwner.PlayEnded(true);
  });
}

TMediaEngine::~TMediaEngine() {
  // Nothing the player still reports may reach the control that is going.
  disconnect(&FPlayer, nullptr, this, nullptr);
  FPlayer.stop();
}
