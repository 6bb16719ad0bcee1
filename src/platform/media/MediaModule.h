// The player and the audio output the media module serves (platform/media and the module only).
// The media engine is a module of its own, loaded at the first player, sound or tone, so a program
// that plays nothing never loads the engine and the audio libraries beneath it.
#pragma once

#include <QRect>
#include <QString>
#include <functional>

class QIODevice;

// One media source at a time, played on the default audio output; a picture it has shows in a
// top-level window of the player's own, captioned with the file's name.
class IMediaPlayer {
public:
  enum TState { psStopped, psPlaying, psPaused };
  // What the player tells; each runs on the GUI thread from the event loop.
  struct TEvents {
    std::function<void()> Loaded;                    // the source loaded (also while it buffers)
    std::function<void()> Ended;                     // the end of the media was reached
    std::function<void()> Invalid;                   // the source is not media that can be played
    std::function<void(const QString& text)> Error;  // text may be empty
  };

  virtual ~IMediaPlayer() = default;
  // An empty path leaves the player without a source.
  virtual void SetSource(const QString& path) = 0;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  virtual void Stop() = 0;
  virtual TState State() const = 0;
  // Milliseconds.
  virtual qint64 Position() const = 0;
  virtual qint64 Duration() const = 0;
  // Whether the loaded source has a picture.
  virtual bool HasVideo() const = 0;
  // Shows the picture's window, sized to the picture's natural size and large enough to hold the
  // display rectangle; it shows once the first picture is there. A new source hides it.
  virtual void ShowVideo() = 0;
  // Where the picture is drawn in the window's client area; an empty rectangle fills the window.
  virtual void SetVideoDisplay(const QRect& display) = 0;
};

// Signed 16-bit mono samples to the default audio output.
class IToneOutput {
public:
  virtual ~IToneOutput() = default;
  // Plays from source until Stop; the source outlives the playing.
  virtual void Start(QIODevice* source) = 0;
  virtual void Stop() = 0;
};

struct TMediaModule {
  IMediaPlayer* (*MakePlayer)(const IMediaPlayer::TEvents& events);
  // Null when there is no audio output or it cannot take the samples at sampleRate.
  IToneOutput* (*MakeToneOutput)(int sampleRate);
};

// The module's one entry point, by this name.
using TMediaModuleEntry = const TMediaModule* (*)();
#define KELVAT_MEDIA_MODULE "KelvatMediaModule"

// The loaded module, or null (with a warning) when it cannot be loaded.
const TMediaModule* MediaModule();
