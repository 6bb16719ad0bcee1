// The script's media player and sounds: the player's commands reach the main form's player
// whatever player the script names, Notify and NotifyValue stay the named one's, OnNotify runs
// its script procedure from the event loop, and PlaySound answers whether the sound plays.
#include "ScriptHarness.h"
#include "platform/media/MediaPlayer.h"
#include "platform/vcl/LocalWait.h"
#include "script/handlers/MediaHandlers.h"

#include "../platform/media/MediaTestSupport.h"

using namespace kelvat;

namespace {

// Runs small scripts against two players: Main, which the script knows as MediaPlayer and the
// handlers act on, and Other, a second object that scripts can name. Run puts the sample paths in
// front of a script, compiles and executes it, and returns what it printed. Notifications arrive
// only once events are processed, so the tests that need them wait after Run and then look at Out
// or Recorder. Player state is checked directly on Main and Other.
class MediaHandlers : public TMediaTest, public TScriptHarness {
protected:
  TMediaPlayer Main{nullptr}, Other{nullptr};

  void SetUp() override {
    TMediaTest::SetUp();
    // Main is reached in two ways: the first callback resolves the script name MediaPlayer, and
    // the second hands the handlers the player that commands act on. The first knows no other
    // name, so Other has to be added as an object below.
    InstallScriptRuntime(
        false, [this](const QString& name) -> TObject* { return name == u"MediaPlayer" ? &Main : nullptr; },
        [this](TScriptDispatcher& d) { AddMediaHandlers(d, [this] { return &Main; }); });
    E.Host().AddObject(QStringLiteral("Other"), &Other, QStringLiteral("TMediaPlayer"));
  }
  QString Run(const QString& source) {
    // Keeps the result to this run's output; Out then goes on collecting what later notifications
    // print.
    Out.clear();
    // Passing all four strings to one arg() call replaces them in a single pass, so a "%1" inside
    // a path or the script is left as it is. The constants take up the first line, so an error
    // position counts one line more than the script's own text.
    E.SetText(QStringLiteral("const Short = '%1'; Missing = '%2'; NotMedia = '%3';\n%4")
                  .arg(Short, Dir.filePath(QStringLiteral("missing.wav")), NotMedia, source));
    // A compile error comes back as the result, so it appears in the failed comparison instead of
    // an empty string.
    if (!E.Compile()) return QStringLiteral("compile error: ") + E.ErrorMsg() + u' ' + E.ErrorPos();
    return Executed();
  }
};

TEST_F(MediaHandlers, CommandsActOnTheMainPlayerWhateverPlayerIsNamed) {
  // The script addresses only Other, then prints Notify of both players. TRUE FALSE shows that the
  // property, unlike the commands, stayed with the named player.
  EXPECT_EQ(Run(QStringLiteral("begin\n"
                               "  Other.PlayFile(Short);\n"
                               "  Other.DisplayRect(10, 20, 300, 200);\n"
                               "  Other.Pause;\n"
                               "  Other.Notify := True;\n"
                               "  WriteLn(Other.Notify, ' ', MediaPlayer.Notify, ' ', MediaPlayer.NotifyValue);\n"
                               "end.")),
            QStringLiteral("TRUE FALSE nvSuccessful\n"));
  EXPECT_EQ(Main.FileName(), Short);
  EXPECT_EQ(Main.Mode(), mpPaused);
  // Other was never opened, although PlayFile and Pause were called on it.
  EXPECT_EQ(Other.Mode(), mpNotReady);
  // DisplayRect takes left, top, width and height, while the player reports edges: 10 + 300 gives
  // right 310 and 20 + 200 gives bottom 220.
  EXPECT_EQ((std::vector<int>{Main.DisplayLeft(), Main.DisplayTop(), Main.DisplayRight(), Main.DisplayBottom()}),
            (std::vector<int>{10, 20, 310, 220}));
  EXPECT_TRUE(Other.Notify());
}

TEST_F(MediaHandlers, OnNotifyRunsItsProcedureFromTheEventLoop) {
  // Notify is set before PlayFile and again before Play, which makes two requests. "stopped" must
  // be the only output when the script ends, so neither notification may run inside the command
  // that caused it.
  EXPECT_EQ(Run(QStringLiteral("procedure Told(Sender: TObject);\n"
                               "begin WriteLn('told ', MediaPlayer.NotifyValue, ' ', Sender = MediaPlayer); end;\n"
                               "begin\n"
                               "  MediaPlayer.OnNotify := 'Told';\n"
                               "  MediaPlayer.Notify := True;\n"
                               "  MediaPlayer.PlayFile(Short);\n"
                               "  MediaPlayer.Notify := True;\n"
                               "  MediaPlayer.Play;\n"
                               "  MediaPlayer.Stop;\n"
                               "  WriteLn('stopped');\n"
                               "end.")),
            QStringLiteral("stopped\n"));
  // PlayFile's open takes the first request; the second play is aborted by the stop.
  WaitWithoutInput([] { return false; }, 200);
  // Both procedures run after Stop, yet the first still sees nvSuccessful, so each notification
  // has to carry its own result; reading just the latest would print nvAborted twice. The final
  // TRUE confirms that Sender is the main player.
  EXPECT_EQ(Out, QStringLiteral("stopped\ntold nvSuccessful TRUE\ntold nvAborted TRUE\n"));
}

TEST_F(MediaHandlers, AnErrorInTheNotifyProcedureIsShownAndGoesNoFurther) {
  EXPECT_EQ(Run(QStringLiteral("procedure Told(Sender: TObject);\n"
                               "begin raise Exception.Create('told badly'); end;\n"
                               "begin\n"
                               "  MediaPlayer.OnNotify := 'Told';\n"
                               "  MediaPlayer.Notify := True;\n"
                               "  MediaPlayer.FileName := Short;\n"
                               "  MediaPlayer.Open;\n"
                               "  WriteLn('opened');\n"
                               "end.")),
            QStringLiteral("opened\n"));
  // The condition never becomes true, so the wait lasts its full 200 ms and gives the pending
  // notification time to run.
  WaitWithoutInput([] { return false; }, 200);
  // Fatal, because the next lines index the first call and an empty list has none.
  ASSERT_EQ(Recorder->Calls().size(), 1);
  EXPECT_EQ(Recorder->Calls()[0].Kind, QStringLiteral("ShowException"));
  // The script raised the text without a full stop; the shown message ends with one.
  EXPECT_EQ(Recorder->Calls()[0].Text, QStringLiteral("told badly."));
  // The error in the procedure leaves the player as the successful open left it.
  EXPECT_EQ(Main.Mode(), mpStopped);
}

TEST_F(MediaHandlers, AFileThatCannotBeOpenedIsAScriptError) {
  // Each command has its own try, so the failed PlayFile does not keep Play from being reached.
  // Play then reports a player that is not open, which shows that the failed open left nothing
  // usable behind.
  const QString out =
      Run(QStringLiteral("begin\n"
                         "  try MediaPlayer.PlayFile(Missing); except WriteLn(ExceptionMessage); end;\n"
                         "  try MediaPlayer.Play; except WriteLn(ExceptionMessage); end;\n"
                         "end."));
  EXPECT_EQ(out, QStringLiteral("Cannot open the media file \"%1\": the file does not exist\n"
                                "Play: the media player is not open\n")
                     .arg(Dir.filePath(QStringLiteral("missing.wav"))));
}

TEST_F(MediaHandlers, PlaySoundSaysWhetherTheSoundPlays) {
  // The four calls cover a playable file, a missing one, a file that is not media and an empty
  // name; the last three answer FALSE and do not raise.
  EXPECT_EQ(Run(QStringLiteral("begin\n"
                               "  WriteLn(PlaySound(Short), ' ', PlaySound(Missing), ' ', PlaySound(NotMedia), ' ',\n"
                               "    PlaySound(''));\n"
                               "  MessageBeep(4);\n"
                               "  Beep(10, 100);\n"
                               "end.")),
            QStringLiteral("TRUE FALSE FALSE FALSE\n"));
  // The recorder has gathered the whole run, so this also shows that the three refused PlaySound
  // calls brought up no dialog.
  EXPECT_TRUE(Recorder->Calls().isEmpty()) << "MessageBeep(4) and a tone of 10 Hz sound nothing";
}

}  // namespace
