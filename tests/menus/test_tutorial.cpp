// The how-to-play tutorial on the panels the game builds: the clip of the current page plays
// and the ones left stay where they stopped, a press during a slide starts from where the
// cards are, and the colours it takes as it opens.
#include "menus/menu_fixture.h"
#include "menus/video_panel.h"
#include "menus/video_renderer_script.h"
#include "platform/video/webp_clip.h"

namespace kelvo::testing {
namespace {

class TutorialTest : public MenuTest {
 protected:
  TutorialTest() { VideoPlayer::waitByDefault = true; }  // no host: the test is the clock
  ~TutorialTest() override { VideoPlayer::waitByDefault = false; }

  VideoPanel& Open(UIColor theme = UIColor::Purple) {
    LoadMenu();
    settings().uiColor = theme;
    hub().OpenPanel.Raise(PanelType::Tutorial);
    engine.Step();
    VideoPanel* panel = Find<VideoPanel>();
    EXPECT_NE(panel, nullptr);
    return *panel;
  }
  VideoPlayer& Clip(VideoPanel& panel, int page) {
    return *panel.cards[page]->GetComponentInChildren<VideoRendererScript>()->videoPlayer;
  }
  void Next() { TapUi(*engine.FindObject("TutorialNext")); }
  Vec2 CardAt(VideoPanel& panel, int page) { return panel.cards[page]->rect()->anchoredPosition; }
};

TEST_F(TutorialTest, TheCurrentPagesClipPlaysAndTheOnesLeftStayWhereTheyStopped) {
  VideoPanel& panel = Open();
  engine.StepSeconds(1);
  for (int page = 0; page < 4; ++page) {
    EXPECT_EQ(Clip(panel, page).isPlaying(), page == 0) << page;
    EXPECT_EQ(Clip(panel, page).error(), "") << "the baked clip reads";
    ASSERT_NE(Clip(panel, page).frame(), nullptr) << "a waiting card shows its first frame";
  }
  Next();
  const double left = Clip(panel, 0).time();
  EXPECT_GT(left, 0.9);
  engine.StepSeconds(1.5f);
  EXPECT_FALSE(Clip(panel, 0).isPlaying());
  EXPECT_DOUBLE_EQ(Clip(panel, 0).time(), left);
  EXPECT_TRUE(Clip(panel, 1).isPlaying());
  EXPECT_NEAR(Clip(panel, 1).time(), 1.5, 0.05);
  EXPECT_DOUBLE_EQ(Clip(panel, 2).time(), 0);
  // Every clip is short and loops while its page is shown.
  EXPECT_GT(Clip(panel, 1).length(), 2.0);
  EXPECT_LT(Clip(panel, 1).length(), 8.0);
  engine.StepSeconds(static_cast<float>(Clip(panel, 1).length()));
  EXPECT_TRUE(Clip(panel, 1).isPlaying());
  EXPECT_NEAR(Clip(panel, 1).time(), 1.5, 0.05);
}

TEST_F(TutorialTest, ASlideTakesASecondAndAPressDuringOneGoesOnFromWhereTheCardsAre) {
  VideoPanel& panel = Open();
  const Vec2 centre = panel.initialPositions[VideoPanel::kCentre];
  const Vec2 left = panel.initialPositions[VideoPanel::kCentre - 1];
  const Vec2 further = panel.initialPositions[VideoPanel::kCentre - 2];
  EXPECT_EQ(CardAt(panel, 0).x, centre.x);
  EXPECT_EQ(CardAt(panel, 1).x, panel.initialPositions[VideoPanel::kCentre + 1].x);
  settings().animationSpeed = 2;  // the slide keeps its second
  Next();
  engine.StepSeconds(0.4f);
  const float midway = CardAt(panel, 0).x;
  EXPECT_LT(midway, centre.x);
  EXPECT_GT(midway, left.x);
  Next();
  // Two frames on it has moved on a little from there, not from a slot.
  EXPECT_LT(CardAt(panel, 0).x, midway);
  EXPECT_LT(std::abs(CardAt(panel, 0).x - midway), 0.1f * std::abs(further.x - midway));
  engine.StepSeconds(1.05f);
  EXPECT_EQ(CardAt(panel, 0).x, further.x);
  EXPECT_EQ(CardAt(panel, 2).x, centre.x);
  EXPECT_EQ(panel.currentNumber, 2);
}

TEST_F(TutorialTest, InTheDarkThemeTheCurrentDotIsDark26AndAThemeChangeLeavesItAlone) {
  VideoPanel& panel = Open(UIColor::Dark);
  Next();
  for (int i = 0; i < 4; ++i) {
    const Color want = i == 1 ? theme().DarkCard() : theme().DarkInk();
    EXPECT_EQ(panel.dots[i]->color, want) << i;
  }
  EXPECT_EQ(panel.backs[0]->color, theme().DarkCard());
  EXPECT_EQ(panel.mainText[0]->color, theme().TextOnDark());
  const Color title = panel.titleText->color;
  const Color heading = engine.FindObject("Heading1")->GetComponent<Text>()->color;
  settings().ChangeTheme(static_cast<int>(UIColor::Green));
  engine.StepSeconds(1);
  EXPECT_EQ(panel.backs[0]->color, theme().DarkCard()) << "coloured once, as it opened";
  EXPECT_EQ(panel.titleText->color, title);
  EXPECT_EQ(engine.FindObject("Heading1")->GetComponent<Text>()->color, heading);
}

}  // namespace
}  // namespace kelvo::testing
