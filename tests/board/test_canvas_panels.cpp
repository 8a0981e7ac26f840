// The level's panel switcher (its template table, delays and back key), the bottom bar and
// the coin counter, and the won panel.
#include "app/component_registry.h"
#include "board/board_fixture.h"
#include "board/canvas_panels.h"
#include "board/coin_counter.h"
#include "board/game_won_panel.h"
#include "board/help_price_script.h"
#include "board/level_text.h"
#include "board/ui_canvas_bottom_icons_script.h"
#include "board/won_particle_system_script.h"
#include "menus/panel_stack_entry.h"
#include "state/game_config.h"

namespace kelvo::testing {
namespace {

// Panels are asked for and closed through the hub's OpenPanel and ClosePanel events; the level
// builds each one, some after a delay, and enters its type in the hub's stack when it appears. The
// tests move time with StepSeconds and then compare the stack with the panels that are really
// live, since the two could drift apart. The back key acts on the top of that stack, so the order
// in which delayed panels arrive decides what it does. The other tests check that labels, stars
// and colours take their values from progress, settings and theme.
class CanvasPanelsTest : public BoardTest {
 protected:
  // Runs before any test body loads a level, so the templates are in place when the first panel is
  // requested.
  CanvasPanelsTest() { InstallGameTemplates(Config().dataDir + "/panels"); }

  // The step lets the engine handle the key before the caller looks at the stack.
  void Back() {
    engine.input().KeyDown(Key::Back);
    engine.Step();
  }
  // Live panels of a type.
  int Panels(PanelType type) {
    // Destroyed objects can still be in the engine's list, so they are left out, as are hidden
    // ones. The count does not consult the stack.
    int n = 0;
    for (const auto& o : engine.objects())
      if (!o->destroyed() && o->activeInHierarchy())
        if (auto* d = o->GetComponent<PanelStackEntry>(); d && d->panelType == type) ++n;
    return n;
  }
  // A reference to the hub's own list, not a copy; its last entry is the panel on top.
  std::vector<PanelType>& stack() { return hub().panelTypes; }
};

TEST_F(CanvasPanelsTest, DelayedPanelsComeAfterTheirTimeTheAnimationSpeed) {
  struct Case {
    PanelType type;
    float delay;  // at animation speed 1
  };
  const Case cases[] = {{PanelType::GameEnd, 0.3f}, {PanelType::GameWon, 0.3f},
                        {PanelType::RateApp, 1.3f}, {PanelType::AskReminders, 1.3f},
                        {PanelType::GamePaused, 0}, {PanelType::Settings, 0},
                        {PanelType::MiniShop, 0}};
  for (const Case& c : cases) {
    Load(Row(3));
    // The delay is multiplied by this: 0.3 becomes 0.6 s, so the panel is still absent at 0.55 s
    // and present at 0.65 s.
    settings().animationSpeed = 2;
    hub().OpenPanel.Raise(c.type);
    // Panels without a delay must be there straight after the raise, with no step in between.
    if (c.delay > 0) {
      EXPECT_EQ(Panels(c.type), 0) << ToString(c.type);
      engine.StepSeconds(2 * c.delay - 0.05f);
      EXPECT_EQ(Panels(c.type), 0) << ToString(c.type);
      engine.StepSeconds(0.1f);
    }
    EXPECT_EQ(Panels(c.type), 1) << ToString(c.type);
    EXPECT_EQ(stack(), (std::vector{c.type}));
  }
}

TEST_F(CanvasPanelsTest, WinningLevelTenShowsTheRatePanelOverTheWonPanel) {
  Load(Row(3));
  hub().OpenPanel.Raise(PanelType::GameWon);
  // Both are requested at the same moment, and only their delays order them: the won panel at 0.3
  // s, the rate request at 1.3 s.
  hub().OpenPanel.Raise(PanelType::RateApp);
  engine.StepSeconds(0.35f);
  EXPECT_EQ(stack(), (std::vector{PanelType::GameWon}));
  engine.StepSeconds(1.0f);
  EXPECT_EQ(stack(), (std::vector{PanelType::GameWon, PanelType::RateApp}));
  Back();
  EXPECT_EQ(stack(), (std::vector{PanelType::GameWon})) << "back closes the rate request first";
  // Still in the level: back on the won panel itself would have led to scene 0.
  EXPECT_EQ(engine.activeSceneIndex(), 1);
}

TEST_F(CanvasPanelsTest, TheEndPanelShowsWhatTheExtraChanceAndTheSkipCost) {
  struct Case {
    int referred;
    const char *tryAgain, *skip;
  };
  // No referrals pay for both, four free the extra chance only, seven free the skip too.
  for (const Case& c : {Case{0, "70", "100"}, Case{4, "FREE", "100"}, Case{7, "FREE", "FREE"}}) {
    SCOPED_TRACE(c.referred);
    Load(Row(3));
    engine.Service<ApiManager>()->user.referredTo = c.referred;
    hub().OpenPanel.Raise(PanelType::GameEnd);
    engine.StepSeconds(0.5f);
    // Keyed by ability, because the bottom bar's help buttons carry price scripts as well.
    std::map<AbilityType, HelpPriceScript*> prices;
    for (const auto& o : engine.objects())
      if (auto* p = o->GetComponent<HelpPriceScript>(); p && !o->destroyed()) prices[p->help] = p;
    // Checked first, since operator[] on a missing key would insert a null pointer that is then
    // dereferenced.
    ASSERT_TRUE(prices.count(AbilityType::TryAgain) && prices.count(AbilityType::Skip));
    EXPECT_EQ(prices[AbilityType::TryAgain]->priceText->text, c.tryAgain);
    EXPECT_EQ(prices[AbilityType::Skip]->priceText->text, c.skip);
    for (auto* p : {prices[AbilityType::TryAgain], prices[AbilityType::Skip]}) {
      ASSERT_NE(p->coin, nullptr);
      EXPECT_EQ(p->coin->activeSelf(), p->priceText->text != "FREE") << "no coin beside FREE";
    }
  }
}

TEST_F(CanvasPanelsTest, TypesTheLevelIgnoresAndTwiceTheSameType) {
  Load(Row(3));
  for (PanelType t : {PanelType::Exit, PanelType::Levels, PanelType::None, PanelType::Refer})
    hub().OpenPanel.Raise(t);
  // Longer than the longest delay, 1.3 s, so a panel that was merely late would show up here.
  engine.StepSeconds(2);
  EXPECT_TRUE(stack().empty());
  hub().OpenPanel.Raise(PanelType::GamePaused);
  // The same type may be open twice, and a single close then takes away both panels and both stack
  // entries.
  hub().OpenPanel.Raise(PanelType::GamePaused);
  EXPECT_EQ(Panels(PanelType::GamePaused), 2);
  hub().ClosePanel.Raise(PanelType::GamePaused);
  engine.Step();
  EXPECT_EQ(Panels(PanelType::GamePaused), 0);
  EXPECT_TRUE(stack().empty());
}

TEST_F(CanvasPanelsTest, BackKeyInALevel) {
  // No panel: pause. Pause on top: closes it. End or won panel on top: the main menu.
  Load(Row(3));
  Back();
  EXPECT_EQ(stack(), (std::vector{PanelType::GamePaused}));
  EXPECT_EQ(Panels(PanelType::GamePaused), 1);
  // With settings over the pause panel, the first back closes only the settings and the second the
  // pause panel.
  hub().OpenPanel.Raise(PanelType::Settings);
  Back();
  EXPECT_EQ(stack(), (std::vector{PanelType::GamePaused}));
  Back();
  EXPECT_TRUE(stack().empty());
  EXPECT_EQ(Panels(PanelType::GamePaused), 0);
  EXPECT_EQ(engine.activeSceneIndex(), 1);

  for (PanelType top : {PanelType::GameEnd, PanelType::GameWon}) {
    Load(Row(3));
    hub().OpenPanel.Raise(top);
    Back();  // before the panel shows: nothing is open yet, so this pauses
    EXPECT_EQ(stack(), (std::vector{PanelType::GamePaused})) << ToString(top);
    // Past the 0.3 s delay: the end or won panel now lies on top of the pause panel, so the next
    // back leaves the level instead of closing the pause.
    engine.StepSeconds(0.4f);
    EXPECT_EQ(stack().back(), top);
    Back();
    // Applies a scene load still pending after the key, so that the index read below is the new
    // one.
    engine.ApplyPendingLoads();
    EXPECT_EQ(engine.activeSceneIndex(), 0) << ToString(top);
  }
}

TEST_F(CanvasPanelsTest, PauseButtonOpensThePausePanel) {
  Load(Row(3));
  GameObject* pause = engine.FindObject("PauseButton");
  ASSERT_NE(pause, nullptr);
  TapUi(*pause);
  EXPECT_EQ(stack(), (std::vector{PanelType::GamePaused}));
}

TEST_F(CanvasPanelsTest, BottomBarStandsAtFractionsOfTheScreenWidth) {
  // At this width 108 is a tenth and 324 three tenths of the screen; the size is set before the
  // load that builds the bar.
  engine.SetScreenSize(1080, 1920);
  Load(Row(3));
  auto* bar = Find<UICanvasBottomIconsScript>();
  ASSERT_NE(bar, nullptr);
  EXPECT_FLOAT_EQ(bar->hint->anchoredPosition.x, 108);
  EXPECT_FLOAT_EQ(bar->piggyBank->anchoredPosition.x, -324);
  EXPECT_FLOAT_EQ(bar->undo->anchoredPosition.x, -108);
  EXPECT_FLOAT_EQ(bar->shuffle->anchoredPosition.x, 324);
  EXPECT_FLOAT_EQ(bar->hint->anchoredPosition.y, 150);
}

TEST_F(CanvasPanelsTest, CoinCounterFollowsTheCoins) {
  Load(Row(3));
  auto* piggy = Find<CoinCounter>();
  ASSERT_NE(piggy, nullptr);
  EXPECT_EQ(piggy->mainText->text, std::to_string(progress().coins));
  // Writing the field raises no event, so the label keeps the old number until CheckButtonText.
  progress().coins = 1234;
  EXPECT_NE(piggy->mainText->text, "1234") << "only the event refreshes it";
  hub().CheckButtonText.Raise();
  EXPECT_EQ(piggy->mainText->text, "1234");
}

TEST_F(CanvasPanelsTest, WonPanelShowsTheBestStarsTheScoreAndTheReward) {
  // A 3-star best (over 1000) replayed with a 1-star score.
  struct Case {
    int best;
    std::vector<bool> shown;
  };
  const Case cases[] = {
      {1500, {true, true, true}}, {800, {true, true, false}}, {100, {true, false, false}}};
  for (const Case& c : cases) {
    Load(Row(3));
    progress().scores.assign(3, 0);
    // Level 1 is entry 0. The stars follow this stored best, not the 250 just played, while the
    // score label shows the 250.
    progress().scores[0] = c.best;
    level().score = 250;
    level().gameWonReward = 12;
    hub().OpenPanel.Raise(PanelType::GameWon);
    engine.StepSeconds(0.35f);
    auto* won = Find<GameWonPanel>();
    ASSERT_NE(won, nullptr);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(won->stars[i]->activeSelf(), c.shown[i]) << c.best << " star " << i;
    EXPECT_EQ(won->scoreText->text, "250");
    EXPECT_EQ(won->RewardCoinsText->text, "12");
    EXPECT_EQ(won->levelText->text, "1");
    EXPECT_EQ(won->stars[0]->transform().localScale().x, 0) << "pops after its delay";
    // The panel was only about 0.05 s old above; by now the star and the banner have grown to full
    // size.
    engine.StepSeconds(1.2f);
    EXPECT_FLOAT_EQ(won->stars[0]->transform().localScale().x, 1);
    EXPECT_FLOAT_EQ(won->leftBanner->transform().localScale().x, 1);
  }
}

// The name is the level file's own: a shipped level's as its file says today, one made up
// here, and none.
TEST_F(CanvasPanelsTest, HeaderAndWonPanelShowTheLevelsNameBesideItsNumber) {
  const auto files = ListLevelFiles(Config().dataDir);
  ASSERT_FALSE(files.empty());
  auto shipped = LoadLevelFile(files.front());
  ASSERT_TRUE(shipped) << shipped.Error();
  // An empty name here would make this case the same as the unnamed one.
  ASSERT_FALSE(shipped->name.empty());
  LevelLayout named = Row(3), unnamed = Row(3);
  named.name = "Harbour Wall at Night";
  unnamed.name.clear();
  const std::vector<LevelLayout> levels{std::move(shipped).Value(), named, unnamed};
  // Level numbers start at 1, the list at 0. For the third level both name labels must be empty,
  // not left with another level's name.
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    Load(levels, n);
    auto* header = Find<LevelText>();
    ASSERT_NE(header, nullptr);
    ASSERT_NE(header->nameText, nullptr);
    EXPECT_EQ(header->levelText->text, LevelText::Title(n));
    EXPECT_EQ(header->nameText->text, levels[n - 1].name);
    hub().OpenPanel.Raise(PanelType::GameWon);
    engine.StepSeconds(0.35f);
    auto* won = Find<GameWonPanel>();
    ASSERT_NE(won, nullptr);
    ASSERT_NE(won->levelName, nullptr);
    EXPECT_EQ(won->levelText->text, std::to_string(n));
    EXPECT_EQ(won->levelName->text, levels[n - 1].name);
  }
}

TEST_F(CanvasPanelsTest, WonPanelColoursFollowTheTheme) {
  Load(Row(3));
  // Set before the panel is requested, so that it is built under this theme. One channel of each
  // colour is compared.
  settings().uiColor = UIColor::Dark;
  hub().OpenPanel.Raise(PanelType::GameWon);
  engine.StepSeconds(0.35f);
  auto* won = Find<GameWonPanel>();
  ASSERT_NE(won, nullptr);
  EXPECT_EQ(won->backImage->color.r, theme().DarkScreen().r);
  EXPECT_EQ(won->middleCircle->color.r, theme().DarkButton().r);
  EXPECT_EQ(won->leftBannerText->color.r, theme().DarkCard().r);
  const Color reward = theme().RewardOfTheme(static_cast<int>(UIColor::Dark));
  EXPECT_EQ(won->rewardText->color.g, reward.g);
}

TEST_F(CanvasPanelsTest, WonBurstTakesTheThemeColourFallsAndEnds) {
  Load(Row(3));
  settings().uiColor = UIColor::Blue;
  hub().OpenPanel.Raise(PanelType::GameWon);
  engine.StepSeconds(0.3f);
  engine.Step();  // created
  auto* script = Find<WonParticleSystemScript>();
  ASSERT_NE(script, nullptr);
  ParticleSystem& ps = *script->ps;
  EXPECT_EQ(ps.startColor.b, theme().Dark().b);
  engine.Step();  // the burst leaves on its first frame, in the colours set by then
  ASSERT_EQ(static_cast<int>(ps.particles().size()), ps.burstCount);
  // Counts the particles that carry the start colour in red and blue; one is enough, as the others
  // may differ.
  int themed = 0;
  for (const auto& p : ps.particles())
    themed += p.color.b == ps.startColor.b && p.color.r == ps.startColor.r;
  EXPECT_GT(themed, 0);
  const float vy = ps.particles()[0].vel.y;
  engine.StepSeconds(0.5f);
  EXPECT_LT(ps.particles()[0].vel.y, vy) << "gravity pulls down";
  // A quarter more than the system's lifetime, after which nothing may be left and no second burst
  // may have started.
  engine.StepSeconds(ps.lifetime * 1.25f);
  EXPECT_TRUE(ps.particles().empty());
}

}  // namespace
}  // namespace kelvo::testing
