// Every text of every panel, in the level and in the menu, on a 9:16 and a 9:20 phone: its
// letters, as drawn, stay clear of the edges of the pill, button or window they stand on, and
// run over no other fill.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>

#include "app/game_app.h"
#include "bot.h"
#include "panel_look.h"
#include "platform/services/image.h"
#include "platform/ui/ui.h"

namespace kelvo {
namespace {

struct Case {
  std::string panel;
  bool overLevel;
};

TEST(PanelTextTest, EveryTextStaysInsideItsBoxAt916And920) {
  for (auto [w, h] : {std::pair{1080, 1920}, std::pair{540, 1200}}) {
    PanelLooker looker(w, h);
    std::vector<Case> cases;
    for (const std::string& p : PanelLooker::LevelPanels()) cases.push_back({p, true});
    for (const std::string& p : PanelLooker::MenuPanels()) cases.push_back({p, false});
    // Canvas units of the 1080-wide design frame, in pixels. Letters keep 8 units of their box
    // clear above and below, 16 units of any other box on the panel, and at the sides a quarter
    // of their box's height (a pill's round ends), from 12 to 40 units.
    const float unit = static_cast<float>(w) / 1080;
    const float pad = 8 * unit, apart = 16 * unit;
    for (const Case& c : cases) {
      const std::string where = c.panel + (c.overLevel ? " over a level" : " on the menu") +
                                " at " + std::to_string(w) + "x" + std::to_string(h);
      auto look = looker.Look(c.panel, UIColor::Purple, c.overLevel);
      ASSERT_TRUE(look) << where;
      if (const char* folder = std::getenv("KELVO_PANEL_SHOTS"))  // for a designer's look
        (void)SavePng(look->frame, std::string(folder) + "/" + where + ".png");
      EXPECT_FALSE(look->texts.empty()) << where;
      for (const TextLook& t : look->texts) {
        const std::string what = where + ": " + t.path + " \"" + t.text + "\"";
        ASSERT_GT(t.letterPixels, 0) << what << " draws nothing";
        EXPECT_LE(t.offFill, 0.1f) << what << " runs over another fill";
        const Rect& l = t.letters;
        const Rect& b = t.card;
        ASSERT_GT(b.Width(), 0) << what << " stands on no drawn box";
        const float side = std::clamp(b.Height() / 4, 12 * unit, 40 * unit);
        EXPECT_GE(l.min.x - b.min.x, side) << what << " crowds its box's left end";
        EXPECT_GE(b.max.x - l.max.x, side) << what << " crowds its box's right end";
        EXPECT_GE(l.min.y - b.min.y, pad) << what << " touches its box's top edge";
        EXPECT_GE(b.max.y - l.max.y, pad) << what << " touches its box's bottom edge";
        EXPECT_GE(t.clearance, apart) << what << " crowds " << t.nearest;
        EXPECT_GE(b.min.y, apart) << what << " stands on a box at the top of the screen";
      }
    }
  }
}

// Buttons side by side, of one size, label in one size of letters: none looks less important.
TEST(PanelTextTest, ButtonsOfOneRowAndSizeHaveLabelsOfOneSize) {
  PanelLooker looker;
  std::vector<Case> cases;
  for (const std::string& p : PanelLooker::LevelPanels()) cases.push_back({p, true});
  for (const std::string& p : PanelLooker::MenuPanels()) cases.push_back({p, false});
  for (const Case& c : cases) {
    auto look = looker.Look(c.panel, UIColor::Purple, c.overLevel);
    ASSERT_TRUE(look) << c.panel;
    for (const TextLook& a : look->texts)
      for (const TextLook& b : look->texts) {
        const bool sameRow = std::abs(a.card.min.y - b.card.min.y) < 1 &&
                             std::abs(a.card.Height() - b.card.Height()) < 1 &&
                             std::abs(a.card.Width() - b.card.Width()) < 1 &&
                             std::abs(a.card.min.x - b.card.min.x) >= 1;
        if (sameRow && a.path.find("Button") != std::string::npos &&
            b.path.find("Button") != std::string::npos) {
          EXPECT_EQ(a.fontSize, b.fontSize)
              << c.panel << ": \"" << a.text << "\" and \"" << b.text << "\"";
        }
      }
  }
}

// The settings' theme circles stand inside their row's box, clear of its edges as the other
// rows' buttons are.
TEST(PanelTextTest, ThemeCirclesStandClearOfTheirBoxEdges) {
  BotOptions o;
  o.menu = true;
  o.script = "wait:1.5,press:SettingsButton,wait:2";
  std::ostringstream out;
  Bot bot(o, out);
  ASSERT_EQ(bot.Run(), 0) << out.str();
  Engine& e = bot.app().engine();
  auto rect = [&e](const std::string& name) {
    UiPlacement place;
    GameObject* o = e.FindObject(name);
    EXPECT_TRUE(o && PlaceUi(*o, place)) << name;
    return place.ScreenRect();
  };
  const float pad = 16.f * e.screenWidth() / 1080;
  const Rect box = rect("Row4");
  for (int i = 0; i < kThemeCount; ++i) {
    const std::string name = "ThemeButton" + std::to_string(i);
    const Rect r = rect(name);
    EXPECT_GE(r.min.y - box.min.y, pad) << name << " touches the top of its box";
    EXPECT_GE(box.max.y - r.max.y, pad) << name << " touches the bottom of its box";
    EXPECT_GE(r.min.x - box.min.x, pad) << name;
    EXPECT_GE(box.max.x - r.max.x, pad) << name;
  }
}

// The pause panel's buttons stand one under another at even distances: no row leaves a hole.
TEST(PanelTextTest, PausePanelButtonsAreEvenlySpaced) {
  PanelLooker looker;
  auto look = looker.Look("Pause Panel", UIColor::Purple, true);
  ASSERT_TRUE(look);
  std::vector<Rect> rows;  // one per height, top first
  for (const TextLook& t : look->texts) {
    if (t.path.find("Button") == std::string::npos) continue;
    if (std::none_of(rows.begin(), rows.end(),
                     [&](const Rect& r) { return std::abs(r.min.y - t.card.min.y) < 1; }))
      rows.push_back(t.card);
  }
  std::sort(rows.begin(), rows.end(),
            [](const Rect& a, const Rect& b) { return a.min.y < b.min.y; });
  ASSERT_GE(rows.size(), 3u);
  float least = 1e9f, most = 0;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const float gap = rows[i].min.y - rows[i - 1].max.y;
    least = std::min(least, gap), most = std::max(most, gap);
  }
  EXPECT_GT(least, 0) << "rows overlap";
  EXPECT_LE(most, 2 * least + 10) << "gaps from " << least << " to " << most << " px";
}

}  // namespace
}  // namespace kelvo
