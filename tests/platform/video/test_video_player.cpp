// The video player on a bare engine: plays, pauses where it stopped, resumes from there, loops
// or stops at the end, and a clip that cannot be read leaves it blank with the reason.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/video/clip_fixture.h"
#include "platform/video/video_player.h"

namespace kelvo {
namespace {

using namespace testing;

class VideoPlayerTest : public ::testing::Test {
 protected:
  VideoPlayer& Player(const std::string& file, bool loop = true) {
    GameObject& o = engine.CreateObject("Clip");
    o.SetActive(false);
    auto& v = o.AddComponent<VideoPlayer>();
    v.clip = file;
    v.loop = loop;
    v.waitForFrames = true;  // the test's clock runs ahead of the decoder
    o.SetActive(true);
    return v;
  }
  // Steps whole frames for about this many seconds.
  void Run(float seconds) {
    for (int i = 0; i < std::lround(seconds * 60); ++i) engine.Step();
  }
  int Shown(const VideoPlayer& v) { return v.frame() ? ColourOf(*v.frame()) : -1; }
  Engine engine;
};

TEST_F(VideoPlayerTest, PausesWhereItStoppedResumesFromThereAndLoops) {
  VideoPlayer& v = Player(ClipFile("three.webp", PlainClip(3)));
  Run(0.5f);
  EXPECT_FALSE(v.isPlaying());
  EXPECT_EQ(Shown(v), 0) << "a paused clip shows its first frame";
  EXPECT_DOUBLE_EQ(v.time(), 0);

  v.Play();
  Run(0.15f);
  EXPECT_EQ(Shown(v), 1);
  v.Pause();
  const double stopped = v.time();
  EXPECT_NEAR(stopped, 0.15, 0.02);
  Run(1);
  EXPECT_DOUBLE_EQ(v.time(), stopped);
  EXPECT_EQ(Shown(v), 1);

  v.Play();
  Run(0.1f);
  EXPECT_EQ(Shown(v), 2) << "resumed where it stopped, not from the start";
  Run(0.1f);
  EXPECT_TRUE(v.isPlaying());
  EXPECT_EQ(Shown(v), 0) << "looped";
  EXPECT_NEAR(v.time(), 0.05, 0.02);
  EXPECT_DOUBLE_EQ(v.length(), 0.3);
  Run(0.3f);
  EXPECT_EQ(Shown(v), 0) << "and again";
  EXPECT_EQ(v.error(), "");
}

TEST_F(VideoPlayerTest, WithoutLoopingItStopsOnTheLastFrame) {
  VideoPlayer& v = Player(ClipFile("three.webp", PlainClip(3)), false);
  v.Play();
  Run(0.5f);
  EXPECT_FALSE(v.isPlaying());
  EXPECT_EQ(Shown(v), 2);
  EXPECT_DOUBLE_EQ(v.time(), 0.3);
}

TEST_F(VideoPlayerTest, AClipThatCannotBeReadLeavesItBlankWithTheReason) {
  std::vector<std::uint8_t> cut = PlainClip(3);
  cut.resize(cut.size() / 2);
  const std::string files[] = {ClipFile("cut.webp", cut), DataFolderPath() + "/missing.webp"};
  for (const std::string& file : files) {
    VideoPlayer& v = Player(file);
    v.Play();
    Run(0.2f);
    EXPECT_EQ(v.frame(), nullptr) << file;
    EXPECT_NE(v.error().find(file), std::string::npos) << v.error();
  }
}

TEST_F(VideoPlayerTest, AFrameThatDoesNotDecodeKeepsTheLastGoodOneUp) {
  VideoPlayer& v = Player(ClipFile("broken.webp", BrokenAtSecondFrame()));
  v.Play();
  Run(0.5f);
  EXPECT_EQ(Shown(v), 0);
  EXPECT_NE(v.error().find("damaged"), std::string::npos) << v.error();
  EXPECT_TRUE(v.isPlaying()) << "the clock runs on; the picture stays";
}

}  // namespace
}  // namespace kelvo
