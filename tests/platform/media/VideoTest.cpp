// A media player's video: with no display control of its own the player shows the picture in a
// window of its own, of the video's size, with the picture where DisplayRect puts it; Close hides
// the window, a sound opens none, and a player freed while its window shows takes it along.
#include "platform/media/MediaPlayer.h"
#include "platform/vcl/LocalWait.h"

#include "MediaTestSupport.h"

#include <QProcess>
#include <QWidget>
#include <memory>

namespace {

// The test video: colour bars, white at the left, blue at the right, over the upper two thirds.
constexpr int VideoWidth = 160, VideoHeight = 120;
// Generous, for a machine under load.
constexpr int WaitMs = 20000;

class VideoTest : public TMediaTest {
protected:
  void SetUp() override {
    TMediaTest::SetUp();
    Video = Dir.filePath(QStringLiteral("clip.avi"));
    // Ten seconds of motion JPEG in an AVI file, which the media back end's own plug-ins play.
    QProcess gst;
    gst.start(QStringLiteral("gst-launch-1.0"),
              {QStringLiteral("-q"), QStringLiteral("videotestsrc"), QStringLiteral("num-buffers=100"),
               QStringLiteral("pattern=smpte"), QStringLiteral("!"),
               QStringLiteral("video/x-raw,width=%1,height=%2,framerate=10/1").arg(VideoWidth).arg(VideoHeight),
               QStringLiteral("!"), QStringLiteral("jpegenc"), QStringLiteral("!"), QStringLiteral("avimux"),
               QStringLiteral("!"), QStringLiteral("filesink"), QStringLiteral("location=") + Video});
    ASSERT_TRUE(gst.waitForFinished(60000)) << "gst-launch-1.0 (gstreamer1.0-tools) did not run";
    ASSERT_EQ(gst.exitCode(), 0) << gst.readAllStandardError().toStdString();
    Player = std::make_unique<TMediaPlayer>(nullptr);
  }
  void TearDown() override {
    Player.reset();
    TMediaTest::TearDown();
  }

  static QWidget* Window(const QString& caption) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->windowTitle() == caption) return w;
    return nullptr;
  }
  static bool AnyWindowShows() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) return true;
    return false;
  }
  QWidget* ShownVideoWindow() {
    QWidget* window = nullptr;
    WaitWithoutInput(
        [&] {
          window = Window(QStringLiteral("clip.avi"));
          return window && window->isVisible();
        },
        WaitMs);
    return window && window->isVisible() ? window : nullptr;
  }
  // Opens the video, plays into it and pauses, so the picture holds still.
  QWidget* OpenPlayAndPause() {
    Player->SetFileName(Video);
    Player->Open();
    EXPECT_FALSE(AnyWindowShows()) << "the window shows on Play";
    Player->Play();
    QWidget* window = ShownVideoWindow();
    EXPECT_TRUE(WaitWithoutInput([&] { return Player->Position() > 300; }, WaitMs)) << "the video does not advance";
    Player->Pause();
    return window;
  }

  std::unique_ptr<TMediaPlayer> Player;
  QString Video;
};

enum TColour { White, Blue, Black };

bool Is(QRgb p, TColour colour) {
  const int r = qRed(p), g = qGreen(p), b = qBlue(p);
  switch (colour) {
    case White: return r > 160 && g > 160 && b > 160;
    case Blue: return b > 160 && r < 90 && g < 90;
    case Black: return r < 40 && g < 40 && b < 40;
  }
  return false;
}

TEST_F(VideoTest, DisplayRectPlacesThePictureInItsWindow) {
  struct TCase {
    const char* Name;
    bool Set;
    int Left, Top, Width, Height;  // as the script gives them
    QSize Window;
    QRect Picture;
  };
  // In this order: the window grows to hold a rectangle and keeps its size after.
  const TCase cases[] = {
      {"before any DisplayRect", false, 0, 0, 0, 0, {160, 120}, {0, 0, 160, 120}},
      {"inside the natural size", true, 20, 10, 100, 80, {160, 120}, {20, 10, 100, 80}},
      {"beyond the natural size", true, 10, 20, 300, 200, {310, 220}, {10, 20, 300, 200}},
      {"empty again", true, 30, 30, 0, 50, {310, 220}, {0, 0, 310, 220}},
  };
  QWidget* window = OpenPlayAndPause();
  ASSERT_TRUE(window) << "no window shows the video";
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Set) Player->SetDisplayRect(c.Left, c.Top, c.Left + c.Width, c.Top + c.Height);
    const QRect& p = c.Picture;
    // Inside the picture its bars, outside it the window's black.
    const std::pair<QPoint, TColour> probes[] = {
        {{p.left() + p.width() / 20, p.top() + p.height() * 3 / 10}, White},
        {{p.left() + p.width() * 19 / 20, p.top() + p.height() * 3 / 10}, Blue},
        {{p.left() - 4, p.top() + p.height() / 2}, Black},
        {{p.left() + p.width() / 2, p.bottom() + 5}, Black},
    };
    QImage shot;
    auto shows = [&] {
      if (window->size() != c.Window) return false;
      shot = window->grab().toImage();
      for (const auto& [point, colour] : probes)
        if (shot.rect().contains(point) && !Is(shot.pixel(point), colour)) return false;
      return true;
    };
    EXPECT_TRUE(WaitWithoutInput(shows, WaitMs))
        << "window " << window->width() << "x" << window->height() << ", pixel at the left bar "
        << std::hex << (shot.isNull() ? 0 : shot.pixel(probes[0].first));
  }
  EXPECT_EQ(Player->Mode(), mpPaused);
  Player->Close();
  EXPECT_FALSE(window->isVisible()) << "Close hides the window";
}

TEST_F(VideoTest, ASoundOpensNoWindow) {
  Player->SetFileName(Long);
  Player->Open();
  Player->Play();
  ASSERT_TRUE(WaitWithoutInput([&] { return Player->Position() > 300; }, WaitMs));
  EXPECT_FALSE(AnyWindowShows());
}

TEST_F(VideoTest, APlayerFreedWhileItsWindowShowsTakesTheWindowAlong) {
  Player->SetFileName(Video);
  Player->Open();
  Player->Play();
  ASSERT_TRUE(ShownVideoWindow());
  Player.reset();
  EXPECT_FALSE(Window(QStringLiteral("clip.avi")));
  // Pictures still on their way reach nothing.
  WaitWithoutInput([] { return false; }, 200);
  EXPECT_FALSE(AnyWindowShows());
}

TEST_F(VideoTest, PlayingAgainShowsTheWindowClosedBefore) {
  ASSERT_TRUE(OpenPlayAndPause());
  Player->Close();
  EXPECT_FALSE(AnyWindowShows());
  Player->Open();
  EXPECT_FALSE(AnyWindowShows());
  Player->Play();
  QWidget* window = ShownVideoWindow();
  ASSERT_TRUE(window);
  EXPECT_EQ(window->size(), QSize(VideoWidth, VideoHeight));
}

}  // namespace
