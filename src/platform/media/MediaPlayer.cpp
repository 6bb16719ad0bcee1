// TMediaPlayer on the media module's player, made when the control first needs it. The control
// keeps the class library's view (open or not, paused or not, the notification asked for); the
// module's player only plays.
#include "platform/media/MediaPlayer.h"

#include "platform/media/MediaEngine.h"
#include "platform/rtl/Paths.h"
#include "platform/vcl/LocalWait.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <climits>

namespace {
// How long Open waits for the file to load before it gives up.
constexpr int OpenTimeoutMs = 10000;
}  // namespace

KELVAT_REGISTER_CLASS(TMediaPlayer)
const TClassInfo& TMediaPlayer::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TMediaPlayer>(QStringLiteral("TMediaPlayer"), &TWinControl::StaticClassInfo())
          .Creatable()
          .String(QStringLiteral("FileName"), &TMediaPlayer::FileName, &TMediaPlayer::SetFileName)
          .Boolean(QStringLiteral("Notify"), &TMediaPlayer::Notify, &TMediaPlayer::SetNotify)
          .Enumeration(QStringLiteral("NotifyValue"), &TMediaPlayer::NotifyValue, nullptr)
          .Enumeration(QStringLiteral("Mode"), &TMediaPlayer::Mode, nullptr)
          .Integer(QStringLiteral("Position"), &TMediaPlayer::Position, nullptr)
          .Integer(QStringLiteral("Length"), &TMediaPlayer::Length, nullptr)
          .Event(QStringLiteral("OnNotify"), &TMediaPlayer::OnNotify)
          .Build();
  return info;
}

TMediaPlayer::TMediaPlayer(TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 253, 30); }

TMediaPlayer::~TMediaPlayer() {
  // No notification may reach a player that is going.
  OnNotify = nullptr;
  FEngine.reset();
}

TMediaEngine& TMediaPlayer::Engine() {
  if (!FEngine) FEngine = std::make_unique<TMediaEngine>(*this);
  return *FEngine;
}

TMPModes TMediaPlayer::Mode() const {
  if (!FOpen) return mpNotReady;
  if (FPaused) return mpPaused;
  return FEngine->Player()->State() == IMediaPlayer::psPlaying ? mpPlaying : mpStopped;
}

int TMediaPlayer::Position() const { return FOpen ? int(FEngine->Player()->Position()) : 0; }
int TMediaPlayer::Length() const { return FOpen ? int(FEngine->Player()->Duration()) : 0; }

void TMediaPlayer::RequireOpen(const char* command) const {
  if (!FOpen) throw EMCIDeviceError(QStringLiteral("%1: the media player is not open").arg(QLatin1String(command)));
}

bool TMediaPlayer::BeginCommand() {
  const bool notify = FNotify;
  FNotify = false;
  if (FPlayNotify) {
    FPlayNotify = false;
    Completed(true, notify ? nvSuperseded : nvAborted);
  }
  return notify;
}

void TMediaPlayer::Completed(bool notify, TMPNotifyValues value) {
  if (!notify) return;
  // The outcome is told from the event loop, after the command has returned, as the device's
  // message would arrive; a player freed meanwhile tells nothing.
  QTimer::singleShot(0, &Engine(), [this, value] {
    FNotifyValue = value;
    CallSafely(this, [this] {
      if (OnNotify) OnNotify(this);
    });
  });
}

void TMediaPlayer::Open() {
  const bool notify = BeginCommand();
  if (FOpen) Close();
  const QString path = StoredPathToNative(FFileName, QDir::currentPath());
  if (FFileName.isEmpty() || !QFileInfo(path).isFile()) {
    Completed(notify, nvFailure);
    throw EMCIDeviceError(QStringLiteral("Cannot open the media file \"%1\": the file does not exist").arg(FFileName));
  }
  IMediaPlayer* player = Engine().Player();
  if (!player) {
    Completed(notify, nvFailure);
    throw EMCIDeviceError(
        QStringLiteral("Cannot open the media file \"%1\": the media engine cannot be loaded").arg(FFileName));
  }
  Engine().ClearError();
  player->SetSource(path);
  const bool settled =
      WaitWithoutInput([&] { return Engine().Loaded() || !Engine().Error().isEmpty(); }, OpenTimeoutMs);
  if (!settled || !Engine().Error().isEmpty()) {
    const QString reason = settled ? Engine().Error() : QStringLiteral("it did not load in time");
    player->SetSource(QString());
    Completed(notify, nvFailure);
    throw EMCIDeviceError(QStringLiteral("Cannot open the media file \"%1\": %2").arg(FFileName, reason));
  }
  FOpen = true;
  FPaused = false;
  player->SetVideoDisplay(DisplayRectangle());
  Completed(notify, nvSuccessful);
}

void TMediaPlayer::Close() {
  const bool notify = BeginCommand();
  if (FOpen) {
    FOpen = false;
    FPaused = false;
    FEngine->Player()->Stop();
    FEngine->Player()->SetSource(QString());
  }
  Completed(notify, nvSuccessful);
}

void TMediaPlayer::Play() {
  const bool notify = BeginCommand();
  RequireOpen("Play");
  FPaused = false;
  Engine().ClearError();
  FEngine->Player()->Play();
  // Without a display control of its own the player shows the picture in a window of its own.
  if (FEngine->Player()->HasVideo()) FEngine->Player()->ShowVideo();
  // The notification of a play waits for its end.
  FPlayNotify = notify;
}

void TMediaPlayer::Pause() {
  const bool notify = BeginCommand();
  RequireOpen("Pause");
  if (FPaused) {
    FPaused = false;
    FEngine->Player()->Play();
  } else if (FEngine->Player()->State() == IMediaPlayer::psPlaying) {
    FPaused = true;
    FEngine->Player()->Pause();
  }
  Completed(notify, nvSuccessful);
}

void TMediaPlayer::Stop() {
  const bool notify = BeginCommand();
  RequireOpen("Stop");
  FPaused = false;
  // Stopping keeps the position, so a later Play goes on from there.
  if (FEngine->Player()->State() != IMediaPlayer::psStopped) FEngine->Player()->Pause();
  Completed(notify, nvSuccessful);
}

void TMediaPlayer::SetDisplayRect(int left, int top, int right, int bottom) {
  FDisplay[0] = left;
  FDisplay[1] = top;
  FDisplay[2] = right;
  FDisplay[3] = bottom;
  if (FOpen) FEngine->Player()->SetVideoDisplay(DisplayRectangle());
}

QRect TMediaPlayer::DisplayRectangle() const {
  // Edges that wrapped past each other make an empty rectangle, as do an empty width or height.
  const qint64 width = qint64(FDisplay[2]) - FDisplay[0], height = qint64(FDisplay[3]) - FDisplay[1];
  if (width <= 0 || height <= 0 || width > INT_MAX || height > INT_MAX) return QRect();
  return QRect(FDisplay[0], FDisplay[1], int(width), int(height));
}

void TMediaPlayer::PlayEnded(bool failed) {
  FPaused = false;
  if (!FPlayNotify) return;
  FPlayNotify = false;
  Completed(true, failed ? nvFailure : nvSuccessful);
}
