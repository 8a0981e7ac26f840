// The contact sheet shows each level's tiles as they sit at its start.
#include <gtest/gtest.h>

#include "level_sheet.h"

namespace kelvo::levels {
namespace {

TEST(LevelSheet, ShowsEachLevelsSettledTiles) {
  const int shrink = 4, gap = 8;
  auto sheet = LevelSheet({1, 2}, 2, shrink);
  ASSERT_TRUE(sheet) << sheet.Error();
  const int cw = (sheet->width - gap) / 2 - gap;
  ASSERT_GT(cw, 0);
  const int ch = sheet->height - 2 * gap;
  EXPECT_EQ(ch * 9, cw * 16);  // whole frames of the phone's shape
  // The middle of each frame is the board: tiles still growing in would leave it white.
  for (int frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE(frame + 1);
    const int ox = gap + frame * (cw + gap);
    int inked = 0, all = 0;
    for (int y = gap + ch * 2 / 5; y < gap + ch * 3 / 5; ++y)
      for (int x = ox + cw / 3; x < ox + cw * 2 / 3; ++x, ++all) {
        const std::uint8_t* p = sheet->Pixel(x, y);
        inked += p[0] + p[1] + p[2] < 3 * 230;
      }
    EXPECT_GT(inked, all / 5);
  }
}

}  // namespace
}  // namespace kelvo::levels
