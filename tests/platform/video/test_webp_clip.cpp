// Reading animated WebP clips: frames in order with their times, and damaged files refused
// with a reason.
#include <gtest/gtest.h>

#include "platform/video/clip_fixture.h"

namespace kelvo {
namespace {

using namespace testing;

TEST(WebpClipTest, FramesComeInOrderWithTheirTimesAndAgainAfterARewind) {
  auto clip = WebpClip::Open(PlainClip(3));
  ASSERT_TRUE(clip) << clip.Error();
  EXPECT_EQ((*clip)->width(), kClipSide);
  EXPECT_EQ((*clip)->frameCount(), 3);
  EXPECT_EQ((*clip)->durationMs(), 3 * kFrameMs);
  VideoFrame f;
  // The second pass reads the same clip object after Rewind, so the frame order and the times must
  // both start over: frame 0 has to report 0 to 100 ms again, not carry on from 300.
  for (int pass = 0; pass < 2; ++pass) {
    for (int k = 0; k < 3; ++k) {
      ASSERT_TRUE((*clip)->Next(f));
      EXPECT_EQ(ColourOf(f), k);
      EXPECT_EQ(f.startMs, k * kFrameMs);
      // Each frame ends where the next one starts: for k = 1 the times are 100 and 200 ms, and the
      // last end, 300, equals the clip's duration.
      EXPECT_EQ(f.endMs, (k + 1) * kFrameMs);
    }
    EXPECT_TRUE((*clip)->AtEnd());
    EXPECT_FALSE((*clip)->Next(f)) << "nothing past the last frame";
    (*clip)->Rewind();
  }
}

TEST(WebpClipTest, DamagedFilesAreRefusedWithAReason) {
  const std::vector<std::uint8_t> good = PlainClip(3);
  // Copies the first n bytes of the good clip; n must not exceed its size, since the end iterator
  // is computed without a check.
  auto cut = [&](std::size_t n) {
    return std::vector<std::uint8_t>(good.begin(), good.begin() + n);
  };
  std::vector<std::uint8_t> wrongSize = good;
  wrongSize[4] ^= 0x40;  // the RIFF size no longer matches the file
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"not a clip", {'P', 'N', 'G', ' ', 'n', 'o', 't', ' ', 'W', 'e', 'b', 'P'}},
      {"header only", cut(20)},
      {"cut in half", cut(good.size() / 2)},
      {"last byte missing", cut(good.size() - 1)},
      {"wrong size", wrongSize},
  };
  for (const auto& c : cases) {
    // The second argument is the name that the error has to repeat, so a failure can be traced to
    // its file even though Open is given bytes and not a path.
    auto clip = WebpClip::Open(c.bytes, "bad.webp");
    EXPECT_FALSE(clip) << c.name;
    EXPECT_NE(clip.Error().find("bad.webp"), std::string::npos) << c.name << ": " << clip.Error();
  }
  EXPECT_FALSE(WebpClip::Load(DataFolderPath() + "/missing.webp"));
}

// The container stays intact and only picture data of the second frame is overwritten, so Open and
// the first Next succeed and the damage shows when the second frame is decoded.
TEST(WebpClipTest, AFrameWhosePicturesAreBrokenFailsAtThatFrame) {
  const std::vector<std::uint8_t> bytes = BrokenAtSecondFrame();
  auto clip = WebpClip::Open(bytes, "broken.webp");
  ASSERT_TRUE(clip) << clip.Error();
  VideoFrame f;
  ASSERT_TRUE((*clip)->Next(f));
  EXPECT_EQ(ColourOf(f), 0);
  Result<void> second = (*clip)->Next(f);
  EXPECT_FALSE(second);
  EXPECT_NE(second.Error().find("damaged"), std::string::npos) << second.Error();
}

}  // namespace
}  // namespace kelvo
