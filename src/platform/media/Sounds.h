// The sounds a program plays besides its media player: a sound file played in the background, the
// desktop's message sounds and a tone of a chosen pitch.
#pragma once

#include <QByteArray>
#include <QString>

// Starts playing a sound file (a stored path with backslashes is mapped) and returns while it
// plays; a sound still playing stops first, whatever the new one does. True once the file loaded and playback began; false
// for an empty name, a missing file or one that cannot be played.
bool PlaySoundFile(const QString& fileName);
// Whether the sound PlaySoundFile started is still playing.
bool SoundFilePlaying();

// The message sounds: 0 the default sound, 1 the information (asterisk) sound, 2 the warning
// (exclamation) sound, 3 the error (hand) sound; any other kind plays nothing. Each plays the
// desktop sound theme's sound of that kind, or the desktop's alert when the theme has none.
void PlayMessageSound(int kind);
// The sound theme's file for a message sound; empty when the theme has none.
QString MessageSoundFile(int kind);

// A tone of frequency hertz for duration milliseconds on the default audio output, returning
// when it ends; 37 to 32767 hertz, as a speaker can sound, else nothing happens. Without an
// audio output the desktop's alert sounds for it, and the call still lasts the duration.
void PlayTone(int frequency, int duration);
// The tone as signed 16-bit mono samples at sampleRate, in the machine's byte order.
QByteArray ToneSamples(int frequency, int duration, int sampleRate);
