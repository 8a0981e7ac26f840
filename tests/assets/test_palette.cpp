// The palette of the seven themes: complete, well-formed and readable.
#include <cmath>

#include "asset_paths.h"
#include "state/palette.h"

namespace kelvo::testing {
namespace {

// WCAG relative luminance and contrast ratio.
double Luminance(const Color& c) {
  // Undoes the sRGB gamma of a channel in 0..1; near black the curve is a straight line. The
  // weights below add up to 1, so white has luminance 1 and black 0.
  auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}
double Contrast(const Color& a, const Color& b) {
  const double la = Luminance(a), lb = Luminance(b);
  // The lighter colour goes on top, so the order of the arguments does not matter. White against
  // black gives 1.05 / 0.05 = 21, the highest ratio.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class PaletteTest : public ::testing::Test {
 protected:
  void SetUp() override { doc_ = ReadJson(DataPath("palette.json")); }
  Color One(const char* key) {
    // The key is looked up first because operator[] on a non-const document would insert a null
    // for a missing one.
    const auto c = doc_.contains(key) && doc_[key].is_string()
                       ? ParseHexColor(doc_[key].get<std::string>())
                       : std::nullopt;
    EXPECT_TRUE(c) << key;
    return c.value_or(Color{});
  }
  // Expects the key to hold an array with a string for this theme; HasEveryArrayAndNamedColour
  // asserts the array and its size before calling it.
  Color Theme(const char* key, int theme) {
    const auto c = ParseHexColor(doc_[key][theme].get<std::string>());
    EXPECT_TRUE(c) << key << "[" << theme << "]";
    return c.value_or(Color{});
  }
  nlohmann::json doc_;
};

// Index into the theme arrays, in the same order as the names below.
constexpr int kDark = 6;  // UIColor::Dark
const char* const kThemeNames[] = {"Red", "Orange", "Green", "Blue", "Yellow", "Purple", "Dark"};

TEST_F(PaletteTest, HasEveryArrayAndNamedColour) {
  ASSERT_TRUE(doc_.is_object());
  EXPECT_EQ(doc_["format"], 1);
  for (const char* key :
       {"LightColor", "MediumColor", "DarkColor", "TileDotsColors", "rewardBackColors"}) {
    ASSERT_TRUE(doc_.contains(key) && doc_[key].is_array()) << key;
    ASSERT_EQ(doc_[key].size(), 7u) << key;
    // The result is dropped: Theme itself records a failure for a colour that does not parse.
    for (int t = 0; t < 7; ++t) Theme(key, t);
  }
  for (const char* key :
       {"backgroudWhite", "backgroudDark", "Dark12", "Dark26", "Dark39", "DarkC6", "white",
        "whiteBack", "whiteShadow", "darkShadow", "whiteText", "blackText"}) {
    One(key);
  }
}

TEST_F(PaletteTest, TextReadsOnItsBackground) {
  // Each theme's dark tint is its text on its light panels and on the white buttons.
  for (int t = 0; t < 7; ++t) {
    SCOPED_TRACE(kThemeNames[t]);
    // 4.5 is the WCAG AA minimum for normal text and 3.0 the one for large text.
    EXPECT_GE(Contrast(Theme("DarkColor", t), Theme("LightColor", t)), 4.5);
    // Level numbers of finished levels sit on the medium tint; they are large text.
    EXPECT_GE(Contrast(Theme("DarkColor", t), Theme("MediumColor", t)), 3.0);
    EXPECT_GE(Contrast(Theme("rewardBackColors", t), Theme("LightColor", t)), 3.0);
    if (t != kDark) {
      EXPECT_GE(Contrast(Theme("DarkColor", t), One("whiteBack")), 4.5);
    }
  }
  // The dark theme's own pairs.
  EXPECT_GE(Contrast(Theme("DarkColor", kDark), One("Dark39")), 4.5);
  EXPECT_GE(Contrast(One("DarkC6"), One("Dark26")), 4.5);
  EXPECT_GE(Contrast(One("whiteText"), One("Dark12")), 4.5);
  EXPECT_GE(Contrast(One("blackText"), One("whiteBack")), 4.5);
}

TEST_F(PaletteTest, DarkGreysAreTheGreysTheyAreNamedFor) {
  const struct {
    const char* key;
    int level;
  } greys[] = {{"Dark12", 0x12}, {"Dark26", 0x26}, {"Dark39", 0x39}, {"DarkC6", 0xc6}};
  for (const auto& g : greys) {
    const Color c = One(g.key);
    // Checking each channel keeps the colour near grey as well as at the right level. Dark12 is
    // 18, so 10 to 26 passes, which does not reach the 30 to 46 of Dark26.
    for (float v : {c.r, c.g, c.b}) EXPECT_NEAR(v * 255.0, g.level, 8.0) << g.key;
  }
}

}  // namespace
}  // namespace kelvo::testing
