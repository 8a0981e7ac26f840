// Every screen and every panel, of the menu and of a level, in all seven themes, drawn headless
// as the player sees it: every text readable against the fill under its letters (contrast at
// least 4.5:1) and inside its box.
#include <gtest/gtest.h>

#include <cstdlib>

#include "board/level_file.h"
#include "panel_look.h"
#include "state/game_config.h"

namespace kelvo {
namespace {

// Every text of the look draws, inside its box and its fill, at 4.5:1 or better.
void ExpectEveryTextReadable(const PanelLook& look, const std::string& panel, int theme) {
  EXPECT_FALSE(look.texts.empty()) << panel;
  for (const TextLook& t : look.texts) {
    const std::string what = panel + " theme " + std::to_string(theme) + ": " + t.path + " \"" +
                             t.text + "\" (" + t.role + ")";
    if (t.letterPixels == 0) {  // the rest is not measured: go on to the next text
      ADD_FAILURE() << what << " draws nothing";
      continue;
    }
    EXPECT_LE(t.outside, 0.01f) << what << " spills out of its box";
    EXPECT_LE(t.offFill, 0.1f) << what << " runs over the edge of its fill";
    EXPECT_GE(t.contrast, 4.5) << what;
  }
}

TEST(MenuLookTest, ContrastOfTheWcagFormula) {
  struct Case {
    double r1, g1, b1, r2, g2, b2, ratio;
  };
  for (Case c : {Case{0, 0, 0, 1, 1, 1, 21}, Case{1, 1, 1, 1, 1, 1, 1},
                 // #767676 on white is the lightest grey that passes 4.5:1.
                 Case{0x76 / 255.0, 0x76 / 255.0, 0x76 / 255.0, 1, 1, 1, 4.54}})
    EXPECT_NEAR(
        ContrastRatio(RelativeLuminance(c.r1, c.g1, c.b1), RelativeLuminance(c.r2, c.g2, c.b2)),
        c.ratio, 0.01);
}

TEST(MenuLookTest, EveryTextReadableAndInsideItsBoxInEveryTheme) {
  PanelLooker looker;
  std::vector<std::pair<std::string, bool>> panels;  // name, over a level
  for (const std::string& p : PanelLooker::Screens()) panels.push_back({p, false});
  for (const std::string& p : PanelLooker::MenuPanels()) panels.push_back({p, false});
  for (const std::string& p : PanelLooker::LevelPanels()) panels.push_back({p, true});
  for (const char* must :
       {"Main Screen", "Level Screen", "Settings Panel", "LevelsOriginal", "Icon Panel",
        "Icon Shop", "Pause Panel", "Game Won", "EndPanel", "Mini Level Panel"})
    EXPECT_NE(std::find_if(panels.begin(), panels.end(), [&](auto& p) { return p.first == must; }),
              panels.end())
        << must;
  for (const auto& [panel, overLevel] : panels)
    for (int theme = 0; theme < kThemeCount; ++theme) {
      auto look = looker.Look(panel, static_cast<UIColor>(theme), overLevel);
      ASSERT_TRUE(look) << panel;
      if (const char* folder = std::getenv("KELVO_PANEL_SHOTS"))  // for a designer's look
        (void)SavePng(look->frame,
                      std::string(folder) + "/" + panel + " " + std::to_string(theme) + ".png");
      ExpectEveryTextReadable(*look, panel, theme);
    }
}

// The level names are the level files' own: the longest of them, shrunk or cut, still reads in
// the header and on the won panel.
TEST(MenuLookTest, TheLongestLevelNameReadsInTheHeaderAndTheWonPanelInEveryTheme) {
  int longest = 0;
  std::string name;
  for (const std::string& file : ListLevelFiles(Config().dataDir))
    if (auto layout = LoadLevelFile(file); layout && layout->name.size() > name.size())
      name = layout->name, longest = LevelNumberFromFileName(file);
  ASSERT_GT(longest, 0);
  PanelLooker looker;
  for (const char* panel : {"Level Screen", "Game Won"})
    for (int theme = 0; theme < kThemeCount; ++theme) {
      SCOPED_TRACE(std::string(panel) + " over level " + std::to_string(longest));
      auto look = looker.Look(panel, static_cast<UIColor>(theme), true, longest);
      ASSERT_TRUE(look);
      ExpectEveryTextReadable(*look, panel, theme);
      EXPECT_TRUE(std::any_of(look->texts.begin(), look->texts.end(), [](const TextLook& t) {
        return t.path.ends_with("LevelName");
      })) << "the name is shown";
    }
}

}  // namespace
}  // namespace kelvo
