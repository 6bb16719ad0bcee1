// The media player control: the modes its commands lead through, what it refuses to open, and
// the notifications a command asks for (told from the event loop, once, with how it ended).
#include "platform/media/MediaPlayer.h"
#include "platform/vcl/LocalWait.h"

#include "MediaTestSupport.h"

#include <functional>
#include <memory>
#include <vector>

namespace {

// Puts a TMediaPlayer through its commands on the base fixture's files and checks its mode,
// position and notifications. The OnNotify handler appends the notify value to Told, and the tests
// compare Told after the event loop has run through Spin or WaitWithoutInput. The player is made
// after the base SetUp and freed before the base TearDown, so it lives within the time the
// application object and the recording user interface are in place.
class MediaPlayerTest : public TMediaTest {
protected:
  void SetUp() override {
    TMediaTest::SetUp();
    Player = std::make_unique<TMediaPlayer>(nullptr);
    Player->OnNotify = [this](TObject* sender) {
      EXPECT_EQ(sender, Player.get());
      Told.push_back(Player->NotifyValue());
    };
  }
  void TearDown() override {
    Player.reset();
    TMediaTest::TearDown();
  }
  // Lets the event loop run for a while.
  static void Spin(int ms) {
    // The condition stays false, so the wait runs out its full time while events are handled.
    WaitWithoutInput([] { return false; }, ms);
  }
  std::unique_ptr<TMediaPlayer> Player;
  std::vector<TMPNotifyValues> Told;
};

TEST_F(MediaPlayerTest, CommandsLeadThroughTheModes) {
  EXPECT_EQ(Player->Mode(), mpNotReady);
  Player->SetFileName(Long);
  Player->Open();
  EXPECT_EQ(Player->Mode(), mpStopped);
  EXPECT_NEAR(Player->Length(), 20000, 100);

  Player->Play();
  EXPECT_EQ(Player->Mode(), mpPlaying);
  // The later check that the stopped position is past 200 rests on this, so the test ends here if
  // the media stands still.
  ASSERT_TRUE(WaitWithoutInput([&] { return Player->Position() > 200; }, 5000)) << "the media does not advance";

  // A pause holds the position; a second pause goes on playing.
  Player->Pause();
  EXPECT_EQ(Player->Mode(), mpPaused);
  const int held = Player->Position();
  Spin(300);
  // Media still playing would have moved on by about 300 ms; the bound of 100 leaves room for a
  // position that settles a little late.
  EXPECT_LT(Player->Position() - held, 100);
  Player->Pause();
  EXPECT_EQ(Player->Mode(), mpPlaying);

  // Stop keeps the position too, and Play goes on from it.
  Player->Stop();
  EXPECT_EQ(Player->Mode(), mpStopped);
  const int stopped = Player->Position();
  EXPECT_GT(stopped, 200);
  Player->Play();
  EXPECT_EQ(Player->Mode(), mpPlaying);
  Spin(100);
  EXPECT_GE(Player->Position(), stopped);

  Player->Close();
  EXPECT_EQ(Player->Mode(), mpNotReady);
  EXPECT_EQ(Player->Position(), 0);
  // Closing again is harmless.
  Player->Close();
}

TEST_F(MediaPlayerTest, PlayingToTheEndStopsAndTellsOfIt) {
  Player->SetFileName(Short);
  Player->Open();
  Player->SetNotify(true);
  Player->Play();
  EXPECT_FALSE(Player->Notify()) << "Notify serves one command";
  // The file lasts 300 ms, so the 10000 ms limit is a ceiling for a slow machine, not the expected
  // wait.
  ASSERT_TRUE(WaitWithoutInput([&] { return !Told.empty(); }, 10000)) << "the end was never told";
  EXPECT_EQ(Told, std::vector<TMPNotifyValues>{nvSuccessful});
  EXPECT_EQ(Player->Mode(), mpStopped);
  // Played again from the start.
  Player->Play();
  EXPECT_EQ(Player->Mode(), mpPlaying);
  EXPECT_TRUE(WaitWithoutInput([&] { return Player->Mode() == mpStopped; }, 10000));
  EXPECT_EQ(Told.size(), 1u) << "a play without Notify tells nothing";
}

TEST_F(MediaPlayerTest, WhatCannotBeOpenedIsAnErrorAndLeavesThePlayerClosed) {
  struct TCase {
    const char* Name;
    QString File;
  };
  const TCase cases[] = {
      {"no file name", QString()},
      {"missing file", Dir.filePath(QStringLiteral("missing.wav"))},
      {"not a media file", NotMedia},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A good file is opened first in each case, so the failing Open has to take the player from
    // mpStopped to mpNotReady, not merely leave it closed.
    Player->SetFileName(Short);
    Player->Open();
    Player->SetFileName(c.File);
    EXPECT_THROW(Player->Open(), EMCIDeviceError);
    EXPECT_EQ(Player->Mode(), mpNotReady);
  }
  // The last case left the player closed, and without open media these three commands throw.
  for (auto command : {&TMediaPlayer::Play, &TMediaPlayer::Pause, &TMediaPlayer::Stop})
    EXPECT_THROW((Player.get()->*command)(), EMCIDeviceError);
}

TEST_F(MediaPlayerTest, ANotificationTellsHowTheCommandEnded) {
  struct TCase {
    const char* Name;
    std::function<void(TMediaPlayer&)> Steps;
    std::vector<TMPNotifyValues> Told;
  };
  auto notify = [](TMediaPlayer& p) { p.SetNotify(true); };
  const std::vector<TCase> cases = {
      {"open",
       [&](TMediaPlayer& p) {
         notify(p);
         p.Open();
       },
       {nvSuccessful}},
      {"nothing asked",
       [&](TMediaPlayer& p) {
         p.Open();
         p.Play();
         p.Stop();
       },
       {}},
      {"play stopped",
       [&](TMediaPlayer& p) {
         p.Open();
         notify(p);
         p.Play();
         p.Stop();
       },
       {nvAborted}},
      {"play closed",
       [&](TMediaPlayer& p) {
         p.Open();
         notify(p);
         p.Play();
         p.Close();
       },
       {nvAborted}},
      {"play superseded by a pause that asks too",
       [&](TMediaPlayer& p) {
         p.Open();
         notify(p);
         p.Play();
         notify(p);
         // Two requests give two values in order: the pause ends the one pending for Play as
         // superseded, then succeeds itself.
         p.Pause();
       },
       {nvSuperseded, nvSuccessful}},
      {"failed open",
       [&](TMediaPlayer& p) {
         p.SetFileName(NotMedia);
         notify(p);
         EXPECT_THROW(p.Open(), EMCIDeviceError);
       },
       {nvFailure}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The case before may leave the player stopped or paused on its file; closing it and then
    // emptying Told gives this case a clean start.
    Player->Close();
    Told.clear();
    Player->SetFileName(Long);
    c.Steps(*Player);
    EXPECT_TRUE(Told.empty()) << "told inside the command, not from the event loop";
    Spin(100);
    EXPECT_EQ(Told, c.Told);
    EXPECT_FALSE(Player->Notify());
  }
}

TEST_F(MediaPlayerTest, APlayerFreedBeforeItsNotificationTellsNothing) {
  Player->SetFileName(Short);
  Player->SetNotify(true);
  Player->Open();
  Player.reset();
  // Gives a notification still queued from Open the time to arrive. The handler captures the
  // fixture, which outlives the player, so a late one would show in Told.
  Spin(100);
  EXPECT_TRUE(Told.empty());
}

}  // namespace
