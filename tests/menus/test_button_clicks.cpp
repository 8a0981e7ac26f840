// A button plays its own click: every press of the main screen's buttons, the map's arrows and
// the level's bottom bar is heard once, before and whatever its handler then does (a help only
// when it can act). And the
// leaderboard button's screen, left before its scores come.
#include "menus/map_fixture.h"
#include "platform/services/audio.h"

namespace kelvo::testing {
namespace {

class ButtonClickTest : public MapTest {
 protected:
  ButtonClickTest() { AudioDevice::Init(true); }
  ~ButtonClickTest() override { AudioDevice::Shutdown(); }
  // The clicks heard while the button is pressed.
  int ClicksOf(GameObject& button) {
    int clicks = 0;
    Button::SetClickSound([&clicks] { ++clicks; });
    TapUi(button);
    Button::SetClickSound(nullptr);
    return clicks;
  }
};

TEST_F(ButtonClickTest, EveryMainScreenButtonAndMapArrowIsHeardOnce) {
  for (const char* name : {"SettingsButton", "LevelsButton", "HowToPlayButton", "IconPackButton",
                           "LeaderboardButton", "ReferButton", "UserButton", "PlayButton"}) {
    SCOPED_TRACE(name);
    LoadMainScreen(85, 1);
    EXPECT_EQ(ClicksOf(Named(name)), 1);
  }
  LoadMainScreen(85, 1);
  OpenMap();
  EXPECT_EQ(ClicksOf(Named("ChapterRight")), 1);
  engine.StepSeconds(0.6f);
  EXPECT_EQ(ClicksOf(Named("ChapterLeft")), 1);
}

// A help pressed while a tile taken back by undo still flies home does nothing and is not
// heard; once the tile is home, the press is heard again.
TEST_F(ButtonClickTest, AHelpPressedWhileATileFliesHomeIsSilentAndDoesNothing) {
  Load(Row(6));
  Kinds("ABCABC");
  Tap(0);
  engine.StepSeconds(1);
  progress().coins = 500;
  PressAction("undo");
  ASSERT_TRUE(level().isAnimating) << "the tile flies home";
  const int coins = progress().coins;
  for (const char* help : {"undo", "hint", "shuffle"}) {
    SCOPED_TRACE(help);
    EXPECT_EQ(ClicksOf(*ActionButtonFor(help)), 0);
    EXPECT_EQ(progress().coins, coins) << "nothing bought";
  }
  engine.StepSeconds(1);
  ASSERT_FALSE(level().isAnimating);
  EXPECT_EQ(ClicksOf(*ActionButtonFor("hint")), 1);
}

// The leaderboard's scores come a frame after it opens; a screen gone by then (the scene was
// left at once) is left alone.
TEST_F(MapTest, ScoresArrivingAfterTheLeaderboardClosedAreDropped) {
  LoadMainScreen(85, 1);
  TapUi(Named("LeaderboardButton"));
  LoadMainScreen(85, 1);  // the menu again, without the screen
  engine.StepSeconds(0.5f);
  EXPECT_FALSE(IsShown("Leaderboard"));
}

}  // namespace
}  // namespace kelvo::testing
