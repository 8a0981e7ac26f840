// The panel stack, the main menu's switcher and its back key, and the panel parts' slides
// and fades.
#include "menus/fade_in_script.h"
#include "menus/menu_fixture.h"
#include "menus/panel_stack_entry.h"
#include "menus/popup_script.h"

namespace kelvo::testing {
namespace {

class NavigationTest : public MenuTest {};

TEST_F(NavigationTest, BackKeyInTheMainMenu) {
  LoadMenu();
  Back();
  EXPECT_TRUE(stack().empty());
  EXPECT_FALSE(engine.quitRequested()) << "an empty stack neither quits";
  EXPECT_EQ(Count("ExitPanel"), 0) << "nor asks";

  hub().OpenPanel.Raise(PanelType::Settings);
  hub().OpenPanel.Raise(PanelType::Exit);
  // The stack grows at the back, so the back key takes Exit first and then Settings, one panel a
  // press.
  EXPECT_EQ(stack(), (std::vector{PanelType::Settings, PanelType::Exit}));
  Back();
  EXPECT_EQ(stack(), (std::vector{PanelType::Settings}));
  EXPECT_EQ(Count("ExitPanel"), 0);
  EXPECT_EQ(Count("SettingsPanel"), 1);
  Back();
  EXPECT_TRUE(stack().empty());
  EXPECT_EQ(Count("SettingsPanel"), 0);
}

TEST_F(NavigationTest, ConsentPanelOnTopTakesNoBackKey) {
  LoadMenu();
  hub().OpenPanel.Raise(PanelType::Settings);
  // Only the type is pushed and no consent panel is built, so what the back key does here hangs on
  // the top entry of the stack alone.
  stack().push_back(PanelType::PersonalizeAds);
  std::vector<PanelType> closed;
  // Listens for a close of whatever type, so a press that reached past the top entry to the
  // settings panel would be caught too.
  hub().ClosePanel.Add([&](PanelType p) { closed.push_back(p); });
  Back();
  Back();
  EXPECT_TRUE(closed.empty());
  EXPECT_EQ(Count("SettingsPanel"), 1) << "whatever lies beneath it";
}

TEST_F(NavigationTest, FirstStartConsentPanelStaysThroughTheBackKey) {
  LoadMenu(/*acceptConsent=*/false);
  GameObject* accept = engine.FindObject("AcceptButton");
  ASSERT_NE(accept, nullptr) << "a first start asks for consent";
  Back();
  Back();
  EXPECT_TRUE(accept->activeInHierarchy());
  EXPECT_FALSE(engine.quitRequested());
}

// A close goes by type, not by instance: both panels hear the one event, and both entries leave
// the stack with them.
TEST_F(NavigationTest, SameTypeTwiceMakesTwoPanelsThatOneCloseRemoves) {
  LoadMenu();
  hub().OpenPanel.Raise(PanelType::Exit);
  hub().OpenPanel.Raise(PanelType::Exit);
  EXPECT_EQ(Count("ExitPanel"), 2);
  EXPECT_EQ(stack(), (std::vector{PanelType::Exit, PanelType::Exit}));

  hub().ClosePanel.Raise(PanelType::Settings);  // not open
  EXPECT_EQ(stack().size(), 2u);
  EXPECT_EQ(Count("ExitPanel"), 2);

  hub().ClosePanel.Raise(PanelType::Exit);
  engine.Step();
  EXPECT_TRUE(stack().empty());
  EXPECT_EQ(Count("ExitPanel"), 0);
}

TEST_F(NavigationTest, TypesTheMenuDoesNotOpen) {
  LoadMenu();
  // The scene's object count is the baseline for both cases below: a type the menu does not open,
  // and one whose template is absent. The first passes in silence, the second leaves a warning.
  const std::size_t before = engine.objects().size();
  hub().OpenPanel.Raise(PanelType::GameWon);  // a level's panel
  EXPECT_EQ(engine.objects().size(), before);
  EXPECT_TRUE(warnings.empty());

  InstallTestTemplates({});  // a data folder without the referral panel's template
  hub().OpenPanel.Raise(PanelType::Refer);
  EXPECT_EQ(engine.objects().size(), before);
  EXPECT_TRUE(stack().empty());
  // An ASSERT, because the next line reads the first element.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("Refer Panel"), std::string::npos) << warnings[0];
}

TEST_F(NavigationTest, PanelOfAnUnloadedSceneHearsNoCloseAndTheNewOneClosesFirst) {
  InstallTestTemplates({{"LevelsOriginal", R"({"name": "Map", "canvas": {},
      "components": [{"type": "PanelStackEntry", "panelType": "Levels"}]})"}});
  LoadMenu();
  hub().OpenPanel.Raise(PanelType::Levels);
  // The scene changes while the map is still open and no ClosePanel has been raised for it.
  // LoadScene only asks for the change, and ApplyPendingLoads carries it out.
  engine.LoadScene(1);  // a level started from the map
  engine.ApplyPendingLoads();
  engine.Step();
  engine.LoadScene(0);
  engine.ApplyPendingLoads();
  engine.Step();
  EXPECT_TRUE(stack().empty()) << "the switcher clears the stack";
  hub().OpenPanel.Raise(PanelType::Levels);
  EXPECT_EQ(Count("Map"), 1);
  // If the first map still listened, or its entry were still on the stack, this press could go to
  // the wrong panel.
  Back();
  EXPECT_EQ(Count("Map"), 0);
  EXPECT_TRUE(stack().empty());
}

TEST_F(NavigationTest, HiddenPanelShownAgainStandsOnTheStackAgain) {
  LoadMenu();
  // The batch lets the fields be set before the entry goes on the stack. The check after EndBatch
  // expects the type assigned here, not a default one.
  engine.BeginBatch();
  GameObject& panel = engine.CreateObject("Sub");
  auto& d = panel.AddComponent<PanelStackEntry>();
  d.panelType = PanelType::IconShopPanel;
  // With this off, a close only deactivates the object, so the same panel can be shown again
  // below.
  d.destroyObject = false;
  engine.EndBatch();
  EXPECT_EQ(stack(), (std::vector{PanelType::IconShopPanel}));
  hub().ClosePanel.Raise(PanelType::IconShopPanel);
  EXPECT_FALSE(panel.activeSelf()) << "hidden, not removed";
  EXPECT_FALSE(panel.destroyed());
  EXPECT_TRUE(stack().empty());
  panel.SetActive(true);
  EXPECT_EQ(stack(), (std::vector{PanelType::IconShopPanel}));
}

// Seconds until each object's tweens end, stepping the clock.
std::vector<float> TimesToSettle(Engine& e, std::vector<const GameObject*> objects) {
  // -1 marks an object that has not settled. After five seconds the loop gives up and leaves the
  // mark, which then fails the caller's EXPECT_NEAR.
  std::vector<float> times(objects.size(), -1);
  for (float t = 0; t < 5; t += Engine::kStep) {
    bool all = true;
    for (std::size_t i = 0; i < objects.size(); ++i) {
      // Looked at before the clock moves, so an object without a tween gets 0. Only the first
      // quiet moment is kept, to a precision of one engine step.
      if (times[i] < 0 && !e.tweens().IsTweening(objects[i])) times[i] = t;
      all = all && times[i] >= 0;
    }
    if (all) break;
    e.Step();
  }
  return times;
}

TEST_F(NavigationTest, SlideAndFadeLastTheirTimesTheAnimationSpeed) {
  LoadMenu();
  // The setting multiplies durations, so 2 makes the movements take twice as long, not half.
  settings().animationSpeed = 2;
  engine.BeginBatch();
  GameObject& window = engine.CreateObject("Window");
  window.AddRectTransform().anchoredPosition = {10, 40};
  auto& popup = window.AddComponent<PopupScript>();
  popup.timeDelay = 0.2f;
  popup.panelType = PanelType::Settings;
  GameObject& backdrop = engine.CreateObject("Backdrop");
  backdrop.AddRectTransform();
  // The fade-in has to come back to this alpha, 0.6, after starting from 0, so it is set before
  // the batch ends.
  backdrop.AddComponent<Image>().color = {0, 0, 0, 0.6f};
  backdrop.AddComponent<FadeInScript>().panelType = PanelType::Settings;
  engine.EndBatch();

  // The hidden place is one screen height below the resting one: 40 - 1920 = -1880. Only y moves;
  // x stays at 10.
  EXPECT_EQ(popup.bottomPosition.y, 40 - 1920);
  EXPECT_EQ(popup.bottomPosition.x, 10);
  EXPECT_EQ(window.rect()->anchoredPosition.y, 40 - 1920) << "jumps down at once";
  EXPECT_FLOAT_EQ(backdrop.GetComponent<Image>()->color.a, 0);
  auto in = TimesToSettle(engine, {&window, &backdrop});
  EXPECT_NEAR(in[0], 1.0f, 0.02f) << "slide-in: (0.2 + 0.3) x 2";
  EXPECT_NEAR(in[1], 1.0f, 0.02f) << "fade-in: 0.5 x 2";
  EXPECT_EQ(window.rect()->anchoredPosition.y, 40);
  EXPECT_FLOAT_EQ(backdrop.GetComponent<Image>()->color.a, 0.6f);

  // Both parts compare the type with their own, so a close meant for another panel must not start
  // the slide.
  hub().ClosePanel.Raise(PanelType::Exit);  // another panel's close
  EXPECT_FALSE(engine.tweens().IsTweening(&window));
  hub().ClosePanel.Raise(PanelType::Settings);
  auto out = TimesToSettle(engine, {&window, &backdrop});
  EXPECT_NEAR(out[0], 0.6f, 0.02f) << "slide-out: 0.3 x 2";
  EXPECT_NEAR(out[1], 0.3f, 0.02f) << "fade-out: 0.15 x 2";
  EXPECT_EQ(window.rect()->anchoredPosition.y, 40 - 1920);
}

}  // namespace
}  // namespace kelvo::testing
