// The player behind one TMediaPlayer (platform/media only): it reports the load, the end of the
// media and errors back to the control.
#pragma once

#include "platform/media/MediaModule.h"

#include <QObject>
#include <QString>
#include <memory>

class TMediaPlayer;

class TMediaEngine : public QObject {
public:
  explicit TMediaEngine(TMediaPlayer& owner);
  ~TMediaEngine() override;

  // Null when the media module cannot be loaded.
  IMediaPlayer* Player() const { return FPlayer.get(); }
  // Since the last ClearError: whether the source loaded, and the first error's text.
  bool Loaded() const { return FLoaded; }
  const QString& Error() const { return FError; }
  void ClearError() {
    FLoaded = false;
    FError.clear();
  }

private:
  TMediaPlayer& FOwner;
  bool FLoaded = false;
  QString FError;
  std::unique_ptr<IMediaPlayer> FPlayer;
};
