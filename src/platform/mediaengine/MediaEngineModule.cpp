// The media module: Qt Multimedia behind the player and tone output of platform/media/MediaModule.h.
// It links only Qt, and is loaded when a program first plays something.
#include "platform/media/MediaModule.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioOutput>
#include <QAudioSink>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QObject>
#include <QUrl>

namespace {

class TQtMediaPlayer : public QObject, public IMediaPlayer {
public:
  explicit TQtMediaPlayer(const TEvents& events) : FEvents(events) {
    FPlayer.setAudioOutput(&FOutput);
    connect(&FPlayer, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
      switch (status) {
        case QMediaPlayer::LoadedMedia:
        case QMediaPlayer::BufferingMedia:
        case QMediaPlayer::BufferedMedia:
          if (FEvents.Loaded) FEvents.Loaded();
          break;
        case QMediaPlayer::EndOfMedia:
          if (FEvents.Ended) FEvents.Ended();
          break;
        case QMediaPlayer::InvalidMedia:
          if (FEvents.Invalid) FEvents.Invalid();
          break;
        default: break;
      }
    });
    connect(&FPlayer, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString& text) {
      if (FEvents.Error) FEvents.Error(text);
    });
  }
  ~TQtMediaPlayer() override {
    // Nothing the player still reports may reach an owner that is going.
    disconnect(&FPlayer, nullptr, this, nullptr);
    FPlayer.stop();
  }

  void SetSource(const QString& path) override {
    FPlayer.setSource(path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path));
  }
  void Play() override { FPlayer.play(); }
  void Pause() override { FPlayer.pause(); }
  void Stop() override { FPlayer.stop(); }
  TState State() const override {
    switch (FPlayer.playbackState()) {
      case QMediaPlayer::PlayingState: return psPlaying;
      case QMediaPlayer::PausedState: return psPaused;
      default: return psStopped;
    }
  }
  qint64 Position() const override { return FPlayer.position(); }
  qint64 Duration() const override { return FPlayer.duration(); }

private:
  TEvents FEvents;
  QMediaPlayer FPlayer;
  QAudioOutput FOutput;
};

class TQtToneOutput : public IToneOutput {
public:
  TQtToneOutput(const QAudioDevice& device, const QAudioFormat& format) : FSink(device, format) {}
  void Start(QIODevice* source) override { FSink.start(source); }
  void Stop() override { FSink.stop(); }

private:
  QAudioSink FSink;
};

IMediaPlayer* MakePlayer(const IMediaPlayer::TEvents& events) { return new TQtMediaPlayer(events); }

IToneOutput* MakeToneOutput(int sampleRate) {
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  QAudioFormat format;
  format.setSampleRate(sampleRate);
  format.setChannelCount(1);
  format.setSampleFormat(QAudioFormat::Int16);
  if (device.isNull() || !device.isFormatSupported(format)) return nullptr;
  return new TQtToneOutput(device, format);
}

const TMediaModule Module{&MakePlayer, &MakeToneOutput};

}  // namespace

extern "C" Q_DECL_EXPORT const TMediaModule* KelvatMediaModule() { return &Module; }
