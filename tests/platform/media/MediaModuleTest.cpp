// The media engine is a module opened at the first player: a program linking the media code
// starts without the multimedia libraries, and the player still plays once it is asked to.
#include "platform/media/MediaPlayer.h"

#include "MediaTestSupport.h"

#include <QFile>

namespace {

bool MultimediaMapped() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  if (!maps.open(QIODevice::ReadOnly)) return false;
  return maps.readAll().contains("libQt6Multimedia");
}

class MediaModuleTest : public TMediaTest {};

TEST_F(MediaModuleTest, TheEngineLoadsAtTheFirstPlayerOnly) {
  EXPECT_FALSE(MultimediaMapped()) << "the multimedia libraries were loaded before any player";
  TMediaPlayer player(nullptr);
  player.SetFileName(Short);
  player.Open();
  EXPECT_TRUE(MultimediaMapped());
  EXPECT_EQ(player.Mode(), mpStopped);
  EXPECT_GT(player.Length(), 0);
}

}  // namespace
