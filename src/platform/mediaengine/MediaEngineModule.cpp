// The media module: Qt Multimedia behind the player and tone output of platform/media/MediaModule.h.
// It links only Qt, and is loaded when a program first plays something.
#include "platform/media/MediaModule.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioOutput>
#include <QAudioSink>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QObject>
#include <QPainter>
#include <QScreen>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <QWidget>
#include <memory>

namespace {

// The window a player's picture shows in. The frames are painted as images, which needs no
// graphics hardware and shows on any platform plugin.
class TVideoWindow : public QWidget {
public:
  TVideoWindow() {
    // A program ends with its own windows, whatever the video window does.
    setAttribute(Qt::WA_QuitOnClose, false);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

  // Shows the window once there is a picture to size it by.
  void Want() {
    FWanted = true;
    Place();
  }
  // Hides the window and forgets the picture, for the next source.
  void Reset(const QString& caption) {
    hide();
    FWanted = FSized = false;
    FFrame = QVideoFrame();
    setWindowTitle(caption);
  }
  void SetDisplay(const QRect& display) {
    FDisplay = display;
    if (isVisible()) Place();
    update();
  }
  void SetFrame(const QVideoFrame& frame) {
    const bool first = !FFrame.isValid() || FFrame.size() != frame.size();
    FFrame = frame;
    if (first) Place();
    if (isVisible()) update();
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!FFrame.isValid()) return;
    const QImage image = FFrame.toImage();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(FDisplay.isEmpty() ? rect() : FDisplay, image);
  }

private:
  QVideoFrame FFrame;
  QRect FDisplay;
  bool FWanted = false;  // the player asked for the window
  bool FSized = false;   // sized for this source; later only grown, so a size the user gave stays

  // The window holds the picture at its natural size and the display rectangle.
  void Place() {
    if (!FWanted || !FFrame.isValid()) return;
    QSize need = FFrame.size();
    if (!FDisplay.isEmpty()) need = need.expandedTo(QSize(FDisplay.right() + 1, FDisplay.bottom() + 1));
    // No larger than the screen, as a desktop's windows are; a display rectangle far off only
    // shows in part.
    if (const QScreen* desktop = screen()) need = need.boundedTo(desktop->availableSize());
    resize(FSized ? size().expandedTo(need) : need);
    FSized = true;
    if (!isVisible()) show();
  }
};

class TQtMediaPlayer : public QObject, public IMediaPlayer {
public:
  explicit TQtMediaPlayer(const TEvents& events) : FEvents(events) {
    FPlayer.setAudioOutput(&FOutput);
    FPlayer.setVideoSink(&FSink);
    // The sink may tell from the decoder's thread; the frame is taken on the GUI thread.
    connect(&FSink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
      if (!frame.isValid()) return;
      FFrame = frame;
      if (FWindow) FWindow->SetFrame(frame);
    });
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
    disconnect(&FSink, nullptr, this, nullptr);
    FPlayer.stop();
    FPlayer.setVideoSink(nullptr);
  }

  void SetSource(const QString& path) override {
    FCaption = QFileInfo(path).fileName();
    FFrame = QVideoFrame();
    if (FWindow) FWindow->Reset(FCaption);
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
  bool HasVideo() const override { return FPlayer.hasVideo(); }
  void ShowVideo() override {
    if (!FWindow) {
      FWindow = std::make_unique<TVideoWindow>();
      FWindow->Reset(FCaption);
      FWindow->SetDisplay(FDisplay);
      // The picture that came before the window was made.
      if (FFrame.isValid()) FWindow->SetFrame(FFrame);
    }
    FWindow->Want();
  }
  void SetVideoDisplay(const QRect& display) override {
    FDisplay = display;
    if (FWindow) FWindow->SetDisplay(display);
  }

private:
  TEvents FEvents;
  QString FCaption;
  QRect FDisplay;
  QVideoFrame FFrame;  // the source's latest picture
  // Made at the first showing; it goes after the player, which draws into it no more by then.
  std::unique_ptr<TVideoWindow> FWindow;
  QVideoSink FSink;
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
