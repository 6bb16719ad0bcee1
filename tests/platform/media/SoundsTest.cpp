// The sounds besides the player: a sound file started in the background (true only when it
// plays), the message sounds from the desktop's sound theme or its alert, and tones.
#include "platform/media/Sounds.h"

#include "MediaTestSupport.h"

#include <QAudioDevice>
#include <QDir>
#include <QMediaDevices>

namespace {

class SoundsTest : public TMediaTest {};

TEST_F(SoundsTest, ASoundFileIsTrueOnlyWhenItPlays) {
  struct TCase {
    const char* Name;
    QString File;
    bool Plays;
  };
  const TCase cases[] = {
      {"wave file", Short, true},
      {"empty name", QString(), false},
      {"missing file", Dir.filePath(QStringLiteral("missing.wav")), false},
      {"not a sound", NotMedia, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(PlaySoundFile(c.File), c.Plays);
    EXPECT_EQ(SoundFilePlaying(), c.Plays);
  }
}

TEST_F(SoundsTest, MessageSoundsComeFromTheSoundTheme) {
  QTemporaryDir data;
  ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("sounds/freedesktop/stereo")));
  const QString warning = data.filePath(QStringLiteral("sounds/freedesktop/stereo/dialog-warning.oga"));
  WriteWave(warning, 200);
  const QByteArray previousHome = qgetenv("XDG_DATA_HOME"), previousDirs = qgetenv("XDG_DATA_DIRS");
  qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
  // Only the test's theme: the machine's own would answer for the other kinds.
  qputenv("XDG_DATA_DIRS", data.filePath(QStringLiteral("none")).toLocal8Bit());

  EXPECT_EQ(MessageSoundFile(2), warning);
  EXPECT_EQ(MessageSoundFile(3), QString());
  PlayMessageSound(2);
  EXPECT_TRUE(SoundFilePlaying());
  EXPECT_TRUE(Recorder->Calls().isEmpty()) << "the theme's sound plays in place of the alert";
  // Without a theme sound the desktop's alert sounds; a kind that is none sounds nothing.
  PlayMessageSound(3);
  PlayMessageSound(4);
  PlayMessageSound(-1);
  ASSERT_EQ(Recorder->Calls().size(), 1);
  EXPECT_EQ(Recorder->Calls()[0].Kind, QStringLiteral("Beep"));

  qputenv("XDG_DATA_HOME", previousHome);
  qputenv("XDG_DATA_DIRS", previousDirs);
}

TEST_F(SoundsTest, ToneSamplesHaveTheirPitchAndLength) {
  struct TCase {
    int Frequency, Duration, Rate;
  };
  for (const TCase& c : {TCase{440, 100, 8000}, TCase{1000, 250, 44100}, TCase{37, 1000, 8000}}) {
    SCOPED_TRACE(c.Frequency);
    const QByteArray samples = ToneSamples(c.Frequency, c.Duration, c.Rate);
    const auto* s = reinterpret_cast<const qint16*>(samples.constData());
    const int count = int(samples.size() / 2);
    EXPECT_EQ(count, c.Rate * c.Duration / 1000);
    int crossings = 0;
    for (int i = 1; i < count; ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
    // Two crossings a period.
    EXPECT_NEAR(crossings, 2.0 * c.Frequency * c.Duration / 1000, 2);
  }
}

TEST_F(SoundsTest, ATonePastWhatASpeakerSoundsIsNothing) {
  for (auto [frequency, duration] : {std::pair{36, 100}, {32768, 100}, {440, 0}, {440, -5}})
    PlayTone(frequency, duration);
  EXPECT_TRUE(Recorder->Calls().isEmpty());
  if (QMediaDevices::defaultAudioOutput().isNull()) {
    // No audio output here: the alert sounds in the tone's place.
    PlayTone(440, 50);
    ASSERT_EQ(Recorder->Calls().size(), 1);
    EXPECT_EQ(Recorder->Calls()[0].Kind, QStringLiteral("Beep"));
  }
}

}  // namespace
