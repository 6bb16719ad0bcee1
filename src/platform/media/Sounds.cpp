// Sound files, message sounds and tones on the media module: one background player for the run's
// sound files, the freedesktop sound theme for the message sounds, and an audio output for tones.
#include "platform/media/Sounds.h"

#include "platform/media/MediaModule.h"
#include "platform/rtl/Paths.h"
#include "platform/vcl/LocalWait.h"
#include "platform/vcl/UserInterface.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

#include <cmath>
#include <memory>

namespace {

// How long PlaySoundFile waits for the file to load.
constexpr int LoadTimeoutMs = 5000;

// The run's background player; it goes with the application object.
class TSoundPlayer : public QObject {
public:
  // The three callbacks only set flags, which Play reads while it waits. They capture this, which
  // holds because the player they belong to is a member and goes with this object.
  TSoundPlayer(QObject* parent, const TMediaModule& module) : QObject(parent) {
    IMediaPlayer::TEvents events;
    events.Loaded = [this] { Loaded = true; };
    events.Invalid = [this] { Failed = true; };
    events.Error = [this](const QString&) { Failed = true; };
    FPlayer.reset(module.MakePlayer(events));
  }

  void Stop() {
    // The empty source lets go of the file as well as ending playback.
    FPlayer->Stop();
    FPlayer->SetSource(QString());
  }
  bool Play(const QString& path) {
    Stop();
    // Cleared after Stop and before the new source, so that the wait judges only what this file
    // reports.
    Loaded = Failed = false;
    FPlayer->SetSource(path);
    // The wait also ends well when Failed is set, hence the second test; a time-out and a refused
    // file both drop the source.
    if (!WaitWithoutInput([this] { return Loaded || Failed; }, LoadTimeoutMs) || Failed) {
      FPlayer->SetSource(QString());
      return false;
    }
    FPlayer->Play();
    return !Failed && Playing();
  }
  bool Playing() const { return FPlayer->State() == IMediaPlayer::psPlaying; }

  bool Loaded = false, Failed = false;

private:
  std::unique_ptr<IMediaPlayer> FPlayer;
};

// Becomes null by itself when the application object deletes the player, so late calls find no
// player instead of a dangling one.
QPointer<TSoundPlayer> SoundPlayer;

TSoundPlayer* TheSoundPlayer() {
  // Without an application object there would be no owner to delete the player, so none is made.
  // When the module is not available the pointer stays null and the next call tries again.
  if (SoundPlayer || !QCoreApplication::instance()) return SoundPlayer;
  if (const TMediaModule* module = MediaModule()) SoundPlayer = new TSoundPlayer(QCoreApplication::instance(), *module);
  return SoundPlayer;
}

}  // namespace

bool PlaySoundFile(const QString& fileName) {
  // Every call ends the sound that plays, also one that plays nothing new.
  if (SoundPlayer) SoundPlayer->Stop();
  // An empty name therefore serves to silence the current sound.
  if (fileName.isEmpty()) return false;
  const QString path = StoredPathToNative(fileName, QDir::currentPath());
  if (!QFileInfo(path).isFile()) return false;
  TSoundPlayer* player = TheSoundPlayer();
  return player && player->Play(path);
}

bool SoundFilePlaying() { return SoundPlayer && SoundPlayer->Playing(); }

QString MessageSoundFile(int kind) {
  static const char* const names[] = {"bell", "dialog-information", "dialog-warning", "dialog-error"};
  if (kind < 0 || kind > 3) return QString();
  // The first match wins: kind 2 looks for dialog-warning.oga, then dialog-warning.ogg, then
  // dialog-warning.wav.
  for (const char* extension : {".oga", ".ogg", ".wav"}) {
    const QString file = QStandardPaths::locate(
        QStandardPaths::GenericDataLocation,
        QStringLiteral("sounds/freedesktop/stereo/") + QLatin1String(names[kind]) + QLatin1String(extension));
    if (!file.isEmpty()) return file;
  }
  return QString();
}

void PlayMessageSound(int kind) {
  if (kind < 0 || kind > 3) return;
  const QString file = MessageSoundFile(kind);
  // Message sounds share the one background player, so a theme sound cuts off a sound file still
  // playing.
  if (file.isEmpty() || !PlaySoundFile(file)) UI().Beep();
}

QByteArray ToneSamples(int frequency, int duration, int sampleRate) {
  // Counted in 64 bits, as 44100 * 60000 for a one-minute tone already exceeds an int. 250 ms at
  // 44100 give 11025 samples, or 22050 bytes.
  const qint64 count = qint64(sampleRate) * std::max(0, duration) / 1000;
  QByteArray samples(count * 2, Qt::Uninitialized);
  auto* out = reinterpret_cast<qint16*>(samples.data());
  // The phase advance per sample in radians: 441 Hz at 44100 takes 100 samples a cycle. The peak
  // of 12000 stays well inside the 16-bit range.
  const double step = 2 * M_PI * frequency / sampleRate;
  for (qint64 i = 0; i < count; ++i) out[i] = qint16(std::lround(std::sin(step * double(i)) * 12000));
  return samples;
}

void PlayTone(int frequency, int duration) {
  if (frequency < 37 || frequency > 32767 || duration <= 0) return;
  constexpr int sampleRate = 44100;
  const TMediaModule* module = MediaModule();
  const std::unique_ptr<IToneOutput> output(module ? module->MakeToneOutput(sampleRate) : nullptr);
  if (!output) {
    UI().Beep();
    // The condition is never true, so the wait lasts the whole duration.
    WaitWithoutInput([] { return false; }, duration);
    return;
  }
  QByteArray samples = ToneSamples(frequency, duration, sampleRate);
  // The buffer reads samples in place, and both are destroyed before output, so Stop must come
  // before the function returns.
  QBuffer buffer(&samples);
  buffer.open(QIODevice::ReadOnly);
  output->Start(&buffer);
  WaitWithoutInput([] { return false; }, duration);
  output->Stop();
}
