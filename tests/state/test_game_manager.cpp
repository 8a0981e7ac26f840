// The state hub: counting levels and chapters, choosing the scene to play, stars, themes.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "state/game_events.h"
#include "state/game_manager.h"
#include "state/parts.h"

namespace kelvo {
namespace {

// Boots a GameManager from a scene list and checks the services it provides to its engine:
// Progress, PlayerSettings, GameEvents and Theme. Boot must run before an accessor is used, since
// the services don't exist until the Menu scene has been built. Scene changes, and the removal of
// objects, are checked after the engine has stepped or applied its pending loads.
class GameManagerTest : public ::testing::Test {
 protected:
  Engine engine;
  // Counts runs of the Menu builder, not the managers still alive.
  int builtGameManagers = 0;
  // Needs at least 2 scenes, for Menu and UI; the rest are levels, so Boot(7) gives 5.
  void Boot(int scenes) {
    std::vector<SceneInfo> list;
    list.push_back({"Menu", [this](Engine& e) {
                      ++builtGameManagers;
                      e.CreateObject("GM").AddComponent<GameManager>();
                    }});
    for (int i = 1; i < scenes - 1; ++i) list.push_back({"Level", nullptr});
    list.push_back({"UI", nullptr});
    engine.SetSceneList(std::move(list));
    engine.LoadScene(0);
    engine.ApplyPendingLoads();
  }
  GameEvents& hub() { return *engine.Service<GameEvents>(); }
  PlayerSettings& settings() { return *engine.Service<PlayerSettings>(); }
  Progress& progress() { return *engine.Service<Progress>(); }
  Theme& theme() { return *engine.Service<Theme>(); }
};

TEST_F(GameManagerTest, CountsLevelsAndChaptersFromTheSceneList) {
  // Menu and UI aren't levels, hence 42 scenes give 40. The 41st level starts a second chapter.
  for (auto [scenes, levels, chapters] : {std::tuple{42, 40, 1}, {43, 41, 2}, {12, 10, 1}}) {
    Engine e;
    std::vector<SceneInfo> list{
        {"Menu", [](Engine& en) { en.CreateObject("GM").AddComponent<GameManager>(); }}};
    for (int i = 1; i < scenes; ++i) list.push_back({"x", nullptr});
    e.SetSceneList(std::move(list));
    e.SetScreenSize(1080, 1920);
    e.LoadScene(0);
    e.ApplyPendingLoads();
    EXPECT_EQ(e.Service<Progress>()->totalLevels, levels);
    EXPECT_EQ(e.Service<Progress>()->totalChapters, chapters);
  }
}

TEST_F(GameManagerTest, PlayLoadsTheLevelToPlayNext) {
  Boot(12);  // 10 levels
  struct Case {
    int currentLevel, fromScene, expected;
  };
  // Menu sits at index 0, so a level's number is also its scene index. Level 0 is raised to 1, and
  // 11, past the ten levels, leads to the menu from whichever scene Play was called in.
  for (const auto& c :
       {Case{0, 0, 1}, Case{4, 0, 4}, Case{11, 0, 0}, Case{11, 3, 0}, Case{10, 0, 10}}) {
    engine.LoadScene(c.fromScene);
    engine.ApplyPendingLoads();
    progress().currentLevel = c.currentLevel;
    progress().Play();
    // Play only requests the load; the step carries it out.
    engine.Step();
    EXPECT_EQ(engine.activeSceneIndex(), c.expected) << "currentLevel " << c.currentLevel;
  }
}

// The state is the engine's, not the process's: a second engine builds and provides its own,
// an engine without the app finds none, and a removed GameManager withdraws what it provided.
TEST_F(GameManagerTest, EachEngineHasItsOwnState) {
  Boot(4);
  Engine other;
  EXPECT_EQ(other.Service<GameEvents>(), nullptr);
  EXPECT_EQ(other.Service<PlayerSettings>(), nullptr);
  EXPECT_EQ(other.Service<Theme>(), nullptr);
  EXPECT_EQ(other.Service<Progress>(), nullptr);
  GameManager* second = nullptr;
  other.SetSceneList(
      {{"Menu",
        [&second](Engine& e) { second = &e.CreateObject("GM").AddComponent<GameManager>(); }},
       {"Level", nullptr},
       {"UI", nullptr}});
  other.LoadScene(0);
  other.ApplyPendingLoads();
  ASSERT_NE(other.Service<Progress>(), nullptr);
  EXPECT_NE(other.Service<Progress>(), &progress());
  EXPECT_NE(other.Service<GameEvents>(), &hub());
  other.Service<Progress>()->coins = 7;
  EXPECT_NE(progress().coins, 7);
  other.Destroy(&second->gameObject());
  // The services are withdrawn when the object really goes, which the step brings about.
  other.Step();
  EXPECT_EQ(other.Service<Progress>(), nullptr);
  EXPECT_EQ(other.Service<GameEvents>(), nullptr);
  EXPECT_NE(engine.Service<Progress>(), nullptr) << "the first engine keeps its own";
}

// Loading Menu again builds a second GameManager. It has to give way without replacing the
// provided services, so the Progress address, its coins and the listener on the hub all stay as
// they were.
TEST_F(GameManagerTest, SecondCopyLeavesTheFirstAlone) {
  Boot(4);
  Progress* first = &progress();
  first->coins = 1234;
  int raised = 0;
  hub().CheckButtonText.Add([&] { ++raised; });
  engine.LoadScene(0);
  engine.Step();
  EXPECT_EQ(builtGameManagers, 2);
  EXPECT_EQ(&progress(), first);
  EXPECT_EQ(first->coins, 1234);
  // A single count shows that the hub is the one the listener was added to and that the listener
  // wasn't registered twice.
  hub().CheckButtonText.Raise();
  EXPECT_EQ(raised, 1);
  int managers = 0;
  for (auto& o : engine.objects()) managers += o->GetComponent<GameManager>() != nullptr;
  EXPECT_EQ(managers, 1);
}

TEST_F(GameManagerTest, StarsFromTheBestScore) {
  Boot(7);
  // The values sit on both sides of each limit: up to 600 gives one star, 601 to 1000 two, and
  // 1001 three. Level n reads entry n - 1.
  progress().scores = {0, 600, 601, 1000, 1001};
  const int expected[] = {1, 1, 2, 2, 3};
  for (int level = 1; level <= 5; ++level)
    EXPECT_EQ(progress().GetStars(level), expected[level - 1]);
}

TEST_F(GameManagerTest, ThemeColoursAndSwitches) {
  Boot(4);
  Palette palette;
  palette.backgroundDark = Color::FromHex(0x111111);
  palette.backgroundLight = Color::FromHex(0xfafafa);
  palette.DarkColor[6] = Color::FromHex(0x222222);
  theme().SetPalette(palette);
  int themeEvents = 0;
  std::vector<ButtonType> flips;
  hub().UIColorChange.Add([&] { ++themeEvents; });
  hub().SettingSwitched.Add([&](ButtonType b) { flips.push_back(b); });
  settings().ChangeTheme(static_cast<int>(UIColor::Dark));
  EXPECT_EQ(theme().Background(), palette.backgroundDark);
  EXPECT_EQ(theme().Dark(), Color::FromHex(0x222222));
  // A theme other than Dark takes the light background.
  settings().ChangeTheme(static_cast<int>(UIColor::Green));
  EXPECT_EQ(theme().Background(), palette.backgroundLight);

  EXPECT_EQ(themeEvents, 2);
  const bool sound = settings().sound, music = settings().music;
  settings().ChangeSound();
  settings().ChangeMusic();
  EXPECT_EQ(settings().sound, !sound);
  EXPECT_EQ(settings().music, !music);
  // Both listeners were attached before the theme changes, so this also shows that ChangeTheme
  // raises no SettingSwitched.
  EXPECT_EQ(flips, (std::vector<ButtonType>{ButtonType::Sound, ButtonType::Music}));
}

}  // namespace
}  // namespace kelvo
