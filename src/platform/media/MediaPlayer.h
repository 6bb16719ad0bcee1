// TMediaPlayer: the media player control. It opens one media file, plays, pauses, stops and
// closes it, keeps its mode, and tells the outcome of a command that asked for notification
// through OnNotify.
//
// The commands answer as a device driver would: Open waits until the file is loaded or refused,
// so a file that cannot be played is an error at once; Play returns while the media plays.
// Setting Notify makes the next command notify: OnNotify comes from the event loop once that
// command is done (for Play, once the end is reached), with NotifyValue saying how it ended;
// Notify is then false again. A play still waiting for its notification when another command
// comes ends as superseded when that command asks for notification too, else as aborted.
#pragma once

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Controls.h"

#include <QRect>
#include <QString>
#include <memory>

KELVAT_ENUM(TMPNotifyValues, nvSuccessful, nvSuperseded, nvAborted, nvFailure)
KELVAT_ENUM(TMPModes, mpNotReady, mpStopped, mpPlaying, mpRecording, mpSeeking, mpPaused, mpOpen)

KELVAT_DECLARE_EXCEPTION(EMCIDeviceError, Exception)

class TMediaEngine;

class TMediaPlayer : public TWinControl {
  KELVAT_CLASS(TMediaPlayer)
public:
  explicit TMediaPlayer(TComponent* AOwner);
  ~TMediaPlayer() override;

  QString FileName() const { return FFileName; }
  void SetFileName(const QString& value) { FFileName = value; }
  bool Notify() const { return FNotify; }
  void SetNotify(bool value) { FNotify = value; }
  TMPNotifyValues NotifyValue() const { return FNotifyValue; }
  TMPModes Mode() const;
  // Milliseconds into the media and its length; 0 while nothing is open.
  int Position() const;
  int Length() const;

  // Opens FileName (a stored path with backslashes is mapped); a file that is missing or cannot
  // be played raises EMCIDeviceError and leaves the player closed.
  void Open();
  void Close();
  // From the current position; from the start once the end was reached.
  void Play();
  // Pauses a playing player and resumes a paused one.
  void Pause();
  void Stop();
  // Where video shows, in the display's client coordinates: left, top, right, bottom. The player
  // has no display control, so a file with video shows in a window of the player's own, made on
  // Play and hidden on Close; the video is drawn in this rectangle of its client area, or fills
  // the window at the video's natural size while the rectangle is empty.
  void SetDisplayRect(int left, int top, int right, int bottom);
  int DisplayLeft() const { return FDisplay[0]; }
  int DisplayTop() const { return FDisplay[1]; }
  int DisplayRight() const { return FDisplay[2]; }
  int DisplayBottom() const { return FDisplay[3]; }

  TNotifyEvent OnNotify;

private:
  friend class TMediaEngine;
  QString FFileName;
  bool FNotify = false;
  TMPNotifyValues FNotifyValue = nvSuccessful;
  bool FOpen = false;
  bool FPaused = false;
  bool FPlayNotify = false;  // a play waits to tell its end
  int FDisplay[4] = {0, 0, 0, 0};
  std::unique_ptr<TMediaEngine> FEngine;

  TMediaEngine& Engine();
  QRect DisplayRectangle() const;
  void RequireOpen(const char* command) const;
  // The command's own notification request, taken from Notify; settles a waiting play first.
  bool BeginCommand();
  void Completed(bool notify, TMPNotifyValues value);
  void PlayEnded(bool failed);
};
