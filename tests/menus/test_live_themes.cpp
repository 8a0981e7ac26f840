// A theme change while panels are open, in the menu and over a level: everything on screen
// that shows theme colours follows within the half-second fade (whatever the animation speed),
// except the tiles, which keep the colour they were dealt with.
#include <set>

#include "menus/level_original.h"
#include "menus/main_screen_panel_script.h"
#include "menus/map_fixture.h"
#include "platform/core/sprite.h"
#include "state/theme_colors.h"

namespace kelvo::testing {
namespace {

bool Same(Color a, Color b) {
  return std::fabs(a.r - b.r) < 2e-3f && std::fabs(a.g - b.g) < 2e-3f &&
         std::fabs(a.b - b.b) < 2e-3f && std::fabs(a.a - b.a) < 2e-3f;
}

class LiveThemeTest : public MapTest {
 protected:
  // Every shown graphic whose colour the design data names by role.
  std::vector<Graphic*> Themed() {
    std::vector<Graphic*> out;
    for (const auto& o : engine.objects())
      if (!o->destroyed() && o->activeInHierarchy())
        for (const auto& c : o->components())
          if (auto* g = dynamic_cast<Graphic*>(c.get()); g && !g->colorRole.empty())
            out.push_back(g);
    return out;
  }
  static Color Target(const Graphic& g) {
    Color c = ThemeColor(&g.engine(), g.colorRole).value();

    if (g.roleAlpha >= 0) c.a = g.roleAlpha;
    return c;
  }
  // Presses the settings panel's theme button, as the player does.
  void ChooseTheme(UIColor theme) {
    TapUi(Named("ThemeButton" + std::to_string(static_cast<int>(theme))));
  }
  // After the fade every themed graphic shows its role's colour; halfway through the ones
  // that change are neither the old nor the new colour.
  void ExpectFade(UIColor to) {
    std::vector<std::pair<Graphic*, Color>> before;
    for (Graphic* g : Themed()) before.emplace_back(g, g->color);
    ChooseTheme(to);
    ASSERT_EQ(settings().uiColor, to);
    engine.StepSeconds(0.25f);
    int midway = 0;
    for (auto& [g, old] : before) {
      const Color now = g->color, target = Target(*g);
      if (!Same(old, target) && !Same(now, old) && !Same(now, target)) ++midway;
    }
    EXPECT_GT(midway, 0) << "the change fades";
    engine.StepSeconds(0.3f);
    int changed = 0;
    for (auto& [g, old] : before) {
      EXPECT_TRUE(Same(g->color, Target(*g)))
          << g->gameObject().name() << " (" << g->colorRole << ") after the fade";
      changed += !Same(old, g->color);
    }
    EXPECT_GT(changed, 20);
  }
};

TEST_F(LiveThemeTest, MenuPanelsAndTheScreenBeneathFollowAChange) {
  LoadMainScreen(85, 42);
  settings().animationSpeed = 2;  // the theme's fade keeps its half second
  OpenMap();
  hub().OpenPanel.Raise(PanelType::IconPanel);
  hub().OpenPanel.Raise(PanelType::Settings);
  engine.StepSeconds(3);
  ExpectFade(UIColor::Dark);

  // The widgets that colour themselves follow as well.
  auto* screen = Find<MainScreenPanelScript>();
  EXPECT_TRUE(Same(screen->mainBack->color, theme().DarkScreen()));
  EXPECT_TRUE(Same(engine.camera().clear, theme().DarkScreen()));
  auto& current = *Named("LevelButton02").GetComponent<LevelOriginal>();
  ASSERT_EQ(current.levelNum, 42);
  EXPECT_TRUE(Same(current.levelBackgroundImage->color, theme().DarkInk())) << "the current level";
  EXPECT_TRUE(Same(Named("Pack2Card").GetComponent<Image>()->color, theme().DarkScreen()));
  EXPECT_TRUE(Named("ThemeButton6Dot").activeSelf());
  EXPECT_FALSE(Named("SettingsPanel").Find("ThemeButton5Dot")->activeSelf());

  ExpectFade(UIColor::Orange);
  EXPECT_TRUE(Same(screen->mainBack->color, theme().Dark()));
}

TEST_F(LiveThemeTest, LevelHudBoardAndPanelsFollowAChangeButNotTheTiles) {
  Load(Row(3));
  settings().uiColor = UIColor::Blue;
  engine.StepSeconds(1.5f);
  std::vector<Color> frames;
  for (int t = 0; t < 3; ++t) frames.push_back(unit(t).tile->GetComponent<SpriteRenderer>()->color);
  hub().OpenPanel.Raise(PanelType::GamePaused);
  engine.StepSeconds(1);
  TapUi(Named("SettingsButton"));
  engine.StepSeconds(1);
  ASSERT_EQ(stack().back(), PanelType::Settings);

  // The header and the bottom bar are themed as well as the panels.
  std::set<std::string> roles;
  for (Graphic* g : Themed())
    for (const GameObject* p = &g->gameObject(); p; p = p->parent())
      if (p->name() == "Header" || p->name() == "BottomBar") roles.insert(p->name());
  EXPECT_EQ(roles, (std::set<std::string>{"Header", "BottomBar"}));

  ExpectFade(UIColor::Dark);
  EXPECT_TRUE(Same(engine.camera().clear, theme().Background())) << "the board's backdrop";
  EXPECT_TRUE(Same(Named("Tray").GetComponent<SpriteRenderer>()->color, theme().Light()));
  for (int t = 0; t < 3; ++t)
    EXPECT_TRUE(Same(unit(t).tile->GetComponent<SpriteRenderer>()->color, frames[t]))
        << "tile frames are coloured once";
}

// The settings panel's own widgets: the rows fade to Dark26 while the panel stays open and
// take Dark39 when it is shown again; the window fades to Dark12; the difficulty buttons
// recolour with the current one marked.
TEST_F(LiveThemeTest, SettingsRowsFadeToDark26AndReopenInDark39) {
  LoadMainScreen(3);
  settings().uiColor = UIColor::Blue;
  hub().OpenPanel.Raise(PanelType::Settings);
  engine.StepSeconds(1);
  auto color = [&](const char* name) { return Named(name).GetComponent<Image>()->color; };
  ASSERT_TRUE(Same(color("Row1"), theme().LightButton()));
  ChooseTheme(UIColor::Dark);
  engine.StepSeconds(0.25f);
  EXPECT_FALSE(Same(color("Row1"), theme().DarkCard())) << "still fading";
  engine.StepSeconds(0.3f);
  EXPECT_TRUE(Same(color("Row1"), theme().DarkCard()));
  EXPECT_TRUE(Same(color("Window"), theme().DarkScreen()));
  EXPECT_TRUE(Same(color("Difficulty2"), theme().Dark())) << "Normal, the current";
  EXPECT_TRUE(Same(color("Difficulty0"), theme().DarkScreen()));

  TapUi(Named("CloseButton"));
  engine.StepSeconds(1);
  hub().OpenPanel.Raise(PanelType::Settings);
  engine.StepSeconds(1);
  EXPECT_TRUE(Same(color("Row1"), theme().DarkButton())) << "shown again";
}

}  // namespace
}  // namespace kelvo::testing
