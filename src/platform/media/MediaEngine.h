// The Qt player behind one TMediaPlayer (platform/media only): it reports the load, the end of
// the media and errors back to the control.
#pragma once

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QObject>
#include <QString>

class TMediaPlayer;

class TMediaEngine : public QObject {
public:
  explicit TMediaEngine(TMediaPlayer& owner);
  ~TMediaEngine() override;

  QMediaPlayer& Player() { return FPlayer; }
  // Since the last ClearError: whether the source loaded, and the first error's text.
  bool Loaded() const { return FLoaded; }
  const QString& Error() const { return FError; }
  void ClearError() {
    FLoaded = false;
    FError.clear();
  }

private:
  TMediaPlayer& FOwner;
  QMediaPlayer FPlayer;
  QAudioOutput FOutput;
  bool FLoaded = false;
  QString FError;
};
