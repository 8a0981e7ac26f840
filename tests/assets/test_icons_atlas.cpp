// The tile pictures: the packs as the game deals them, and the atlas baked from them.
#include <array>
#include <cmath>
#include <filesystem>
#include <set>

#include "asset_paths.h"
#include "platform/services/image.h"

namespace kelvo::testing {
namespace {

// Checks the icon list, the atlas picture baked for it, and the PNG reading and writing beneath.
// Icon i sits in column i % 16 and row i / 16 of square cells, so icon 17 starts at pixel (128,
// 128). The atlas is loaded once and shared by the atlas tests, each of which first demands the
// file and then the loaded bitmap, because the loading step passes over a missing file in silence.
constexpr int kCell = 128;
constexpr int kColumns = 16;
// The sum of the pack sizes, 50 + 57 + 103. The atlas has 14 rows of 16, or 224 cells, so the last
// 14 stay empty.
constexpr int kIcons = 210;

TEST(IconPacks, ThreePacksOfDistinctSingleEmoji) {
  const nlohmann::json doc = ReadJson(DataPath("icons.json"));
  ASSERT_TRUE(doc.is_object());
  EXPECT_EQ(doc["format"], 1);
  ASSERT_EQ(doc["packs"].size(), 3u);
  const std::array<std::size_t, 3> sizes = {50, 57, 103};
  std::set<std::string> all;
  for (int p = 0; p < 3; ++p) {
    const auto& pack = doc["packs"][p];
    EXPECT_FALSE(pack["name"].get<std::string>().empty());
    EXPECT_EQ(pack["icons"].size(), sizes[p]) << "pack " << p + 1;
    for (const auto& icon : pack["icons"]) {
      const std::string code = icon.get<std::string>();
      EXPECT_EQ(code.find_first_not_of("0123456789abcdef-"), std::string::npos) << code;
      // Flags are pairs of regional indicators; skin tones are modifiers in a sequence.
      EXPECT_EQ(code.find("1f1e"), std::string::npos) << code << " looks like a flag";
      EXPECT_EQ(code.find("1f3fb"), std::string::npos) << code;
      // The set spans all the packs, so an icon repeated in another pack fails as well.
      EXPECT_TRUE(all.insert(code).second) << code << " appears twice";
    }
  }
  EXPECT_EQ(all.size(), static_cast<std::size_t>(kIcons));
}

// A 16x16 premultiplied colour thumbnail of one cell, values 0..1.
std::vector<double> Thumbnail(const Bitmap& atlas, int index) {
  const int x0 = (index % kColumns) * kCell, y0 = (index / kColumns) * kCell;
  constexpr int kBlock = kCell / 16;
  std::vector<double> out(16 * 16 * 4, 0.0);
  for (int y = 0; y < kCell; ++y) {
    for (int x = 0; x < kCell; ++x) {
      const std::uint8_t* p = atlas.Pixel(x0 + x, y0 + y);
      // Maps a pixel to its block of 8 by 8 and the block to four values. Pixel (20, 9) falls in
      // block (2, 1), which starts at (16 + 2) x 4 = 72.
      double* t = &out[((y / kBlock) * 16 + x / kBlock) * 4];
      const double a = p[3] / 255.0;
      // Weighting by alpha keeps the colour stored in transparent pixels out of the comparison;
      // dividing by the 64 pixels of a block makes the sum an average.
      for (int c = 0; c < 3; ++c) t[c] += p[c] / 255.0 * a / (kBlock * kBlock);
      t[3] += a / (kBlock * kBlock);
    }
  }
  return out;
}

// Counts the pixels of a cell with alpha above 32 of 255, so faint edges do not pass for a
// picture.
int VisiblePixels(const Bitmap& atlas, int index) {
  const int x0 = (index % kColumns) * kCell, y0 = (index / kColumns) * kCell;
  int n = 0;
  for (int y = 0; y < kCell; ++y)
    for (int x = 0; x < kCell; ++x) n += atlas.Pixel(x0 + x, y0 + y)[3] > 32 ? 1 : 0;
  return n;
}

class AtlasTest : public ::testing::Test {
 protected:
  // Decoding the atlas once for the whole suite saves repeating it per test. A missing file leaves
  // atlas_ empty, and the tests report that themselves.
  static void SetUpTestSuite() {
    if (std::filesystem::exists(AssetPath("tiles.png"))) atlas_ = LoadPng(AssetPath("tiles.png"));
  }
  static void TearDownTestSuite() { atlas_.reset(); }
  static std::optional<Bitmap> atlas_;
};
std::optional<Bitmap> AtlasTest::atlas_;

TEST_F(AtlasTest, HasOneDrawnCellPerIconAndNothingElse) {
  KELVO_REQUIRE_ASSET(AssetPath("tiles.png"));
  ASSERT_TRUE(atlas_.has_value());
  ASSERT_EQ(atlas_->width, kColumns * kCell);
  ASSERT_EQ(atlas_->height, 14 * kCell);
  for (int i = 0; i < kIcons; ++i) {
    // Every picture fills a fair part of its cell: a blank or tiny glyph would be a fault.
    EXPECT_GT(VisiblePixels(*atlas_, i), kCell * kCell / 10) << "icon " << i;
  }
  // Cells 210 to 223, the rest of the last row, must hold nothing visible.
  for (int i = kIcons; i < kColumns * 14; ++i)
    EXPECT_EQ(VisiblePixels(*atlas_, i), 0) << "cell " << i;
}

TEST_F(AtlasTest, EveryCellKeepsAClearBorder) {
  KELVO_REQUIRE_ASSET(AssetPath("tiles.png"));
  ASSERT_TRUE(atlas_.has_value());
  // The renderer filters the atlas when it scales a tile: a picture reaching the edge of its
  // cell would pick up a fringe of its neighbour.
  for (int i = 0; i < kIcons; ++i) {
    const int x0 = (i % kColumns) * kCell, y0 = (i / kColumns) * kCell;
    int touching = 0;
    for (int k = 0; k < kCell; ++k) {
      // Adds up the alpha along all four edges. Alpha is never negative, so a sum of zero means
      // that every edge pixel is fully clear; corners count twice, which does not matter to a
      // zero.
      touching += atlas_->Pixel(x0, y0 + k)[3] + atlas_->Pixel(x0 + kCell - 1, y0 + k)[3] +
                  atlas_->Pixel(x0 + k, y0)[3] + atlas_->Pixel(x0 + k, y0 + kCell - 1)[3];
    }
    EXPECT_EQ(touching, 0) << "icon " << i << " reaches the edge of its cell";
  }
}

TEST_F(AtlasTest, NoTwoPicturesAlike) {
  KELVO_REQUIRE_ASSET(AssetPath("tiles.png"));
  ASSERT_TRUE(atlas_.has_value());
  std::vector<std::vector<double>> thumbs;
  // Built once per icon, since the loops below compare 210 x 209 / 2 = 21945 pairs.
  for (int i = 0; i < kIcons; ++i) thumbs.push_back(Thumbnail(*atlas_, i));
  for (int i = 0; i < kIcons; ++i) {
    for (int j = i + 1; j < kIcons; ++j) {
      double diff = 0;
      for (std::size_t k = 0; k < thumbs[i].size(); ++k)
        diff += std::fabs(thumbs[i][k] - thumbs[j][k]);
      // The mean difference over the 16 x 16 x 4 = 1024 values of a thumbnail, so the limit does
      // not depend on its size.
      diff /= static_cast<double>(thumbs[i].size());
      EXPECT_GT(diff, 0.04) << "icons " << i << " and " << j << " look alike";
    }
  }
}

TEST(PngFiles, SavedImageLoadsBackTheSame) {
  const std::filesystem::path dir = std::filesystem::path(KELVO_TEST_TMP) / "png";
  std::filesystem::create_directories(dir);
  Bitmap image(3, 2);
  // Includes a fully transparent pixel with colour and several partly clear ones, so a save that
  // multiplied colour by alpha would not give the same bytes back.
  const std::uint8_t pixels[6][4] = {{255, 0, 0, 255}, {0, 255, 0, 128},     {0, 0, 255, 0},
                                     {10, 20, 30, 40}, {255, 255, 255, 255}, {1, 2, 3, 4}};
  // Index 4 goes to column 1 of row 1, as the image is three pixels wide.
  for (int i = 0; i < 6; ++i) std::copy(pixels[i], pixels[i] + 4, image.Pixel(i % 3, i / 3));
  const std::string path = (dir / "round_trip.png").string();
  ASSERT_TRUE(SavePng(image, path));
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  const auto loaded = LoadPng(path);
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(loaded->width, 3);
  EXPECT_EQ(loaded->height, 2);
  EXPECT_EQ(loaded->rgba, image.rgba);
}

TEST(PngFiles, MissingOrBrokenFilesGiveNothing) {
  const std::filesystem::path dir = std::filesystem::path(KELVO_TEST_TMP) / "png";
  std::filesystem::create_directories(dir);
  EXPECT_FALSE(LoadPng((dir / "no_such.png").string()).has_value());
  const std::string junk = (dir / "junk.png").string();
  // The unnamed stream closes at the end of this statement, so the bytes are in the file before
  // LoadPng opens it.
  std::ofstream(junk) << "not a picture";
  EXPECT_FALSE(LoadPng(junk).has_value());
  // An image with no pixels is refused, and so is a path in a folder that does not exist: saving
  // does not create it.
  EXPECT_FALSE(SavePng(Bitmap{}, (dir / "empty.png").string()));
  EXPECT_FALSE(SavePng(Bitmap(2, 2), (dir / "no_such_dir" / "x.png").string()));
}

}  // namespace
}  // namespace kelvo::testing
