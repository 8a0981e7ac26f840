// The menus' one-line buttons, pressed through the input path on panels the game builds.
#include "menus/menu_actions.h"
#include "menus/menu_fixture.h"
#include "platform/services/browser.h"
#include "platform/services/screenshot.h"

namespace kelvo::testing {
namespace {

class MenuButtonTest : public MenuTest {
 protected:
  // When several shown objects share the name, the last one in the engine's list is pressed.
  // Hidden ones don't count, so a button on a panel that is not up fails here instead of being
  // tapped unseen.
  void Press(const char* name) {
    engine.StepSeconds(1);  // the window has slid in
    GameObject* button = nullptr;
    for (const auto& o : engine.objects())
      if (!o->destroyed() && o->activeInHierarchy() && o->name() == name) button = o.get();
    // An ASSERT in a helper leaves only the helper: after a miss the calling test still runs on to
    // its own checks.
    ASSERT_NE(button, nullptr) << name;
    TapUi(*button);
  }
};

TEST_F(MenuButtonTest, ExitPanelQuitsOrStays) {
  LoadMenu();
  hub().OpenPanel.Raise(PanelType::Exit);
  Press("StayButton");
  EXPECT_TRUE(stack().empty());
  EXPECT_FALSE(engine.quitRequested());
  hub().OpenPanel.Raise(PanelType::Exit);
  Press("QuitButton");
  EXPECT_TRUE(engine.quitRequested());
}

TEST_F(MenuButtonTest, SettingsSwitchesFlipSoundAndMusic) {
  LoadMenu();
  // Read before the taps, so the test holds for either starting value of the two flags.
  const bool sound = settings().sound, music = settings().music;
  hub().OpenPanel.Raise(PanelType::Settings);
  Press("SoundSwitch");
  EXPECT_EQ(settings().sound, !sound);
  // Music must still have its old value here, which shows that the sound switch leaves it alone.
  EXPECT_EQ(settings().music, music);
  Press("MusicSwitch");
  EXPECT_EQ(settings().music, !music);
  Press("CloseButton");
  EXPECT_TRUE(stack().empty());
}

TEST_F(MenuButtonTest, RatePanelAnswersCloseItAndRateNowOpensTheStore) {
  Load(Row(3));
  // Only the growth of the list counts, so addresses opened earlier do no harm.
  const std::size_t urls = OpenedUrls().size();
  hub().OpenPanel.Raise(PanelType::RateApp);
  // Adds to the second that Press waits itself: the tap comes 2.4 s after the panel is raised.
  engine.StepSeconds(1.4f);
  Press("NotNowButton");
  EXPECT_TRUE(stack().empty());
  EXPECT_EQ(OpenedUrls().size(), urls);
  hub().OpenPanel.Raise(PanelType::RateApp);
  engine.StepSeconds(1.4f);
  Press("RateNowButton");
  EXPECT_TRUE(stack().empty());
  EXPECT_EQ(OpenedUrls().size(), urls + 1);
}

TEST_F(MenuButtonTest, PausePanelOpensSettingsOverItAndResumes) {
  Load(Row(3));
  hub().OpenPanel.Raise(PanelType::GamePaused);
  Press("SettingsButton");
  // The newest panel is at the back of the vector, and the pause panel stays open beneath it.
  EXPECT_EQ(stack(), (std::vector{PanelType::GamePaused, PanelType::Settings}));
  Press("CloseButton");
  Press("HowToPlayButton");
  EXPECT_EQ(stack(), (std::vector{PanelType::GamePaused, PanelType::Tutorial}));
  Press("TutorialSkip");
  EXPECT_EQ(stack(), (std::vector{PanelType::GamePaused}));
  Press("ResumeButton");
  EXPECT_TRUE(stack().empty());
}

TEST_F(MenuButtonTest, ScreenCaptureNamesTheSceneWidthAndTheme) {
  LoadMenu();
  settings().uiColor = UIColor::Dark;
  EXPECT_EQ(ScreenshotFileName(engine), "Assets/ScreenShots/Menu_1080_Dark.png");
  std::string asked;
  SetScreenshotHandler([&](Engine&, const std::string& path) {
    asked = path;
    return true;
  });
  FindAction(MenuActions(), "screenshot")->run(engine);
  // The handler refers to the local 'asked', so it must be gone before this test returns. It is
  // removed ahead of the ASSERT below, which could return early.
  SetScreenshotHandler({});
  EXPECT_EQ(asked, ScreenshotFileName(engine));
  ASSERT_FALSE(warnings.empty());
  EXPECT_EQ(warnings.back(), "ScreenCapture");
  // The error_code overload keeps a failed removal from throwing out of the test.
  std::error_code ec;
  std::filesystem::remove_all("Assets", ec);
}

}  // namespace
}  // namespace kelvo::testing
