// The level map over a generated set of more than 40 levels: the chapter it opens on, paging
// at both ends, the dot strip, the buttons' three states with stars from the saved scores,
// and what happens after the last level.
#include <nlohmann/json.hpp>

#include "menus/grid_layout.h"
#include "menus/level_original.h"
#include "menus/level_panel_script.h"
#include "menus/levels_original_scroll_content_script.h"
#include "menus/main_screen_panel_script.h"
#include "menus/map_fixture.h"
#include "platform/services/files.h"
#include "state/game_config.h"
#include "state/toast.h"

namespace kelvo::testing {
namespace {

LevelPanelScript& Map(Engine& e) {
  for (const auto& o : e.objects())
    if (!o->destroyed() && o->activeInHierarchy())
      if (auto* m = o->GetComponent<LevelPanelScript>()) return *m;
  throw std::runtime_error("no map");
}

LevelOriginal& MapButton(GameObject& b) {
  return *b.GetComponent<LevelOriginal>();
}

TEST_F(MapTest, OpensOnTheChapterOfTheCurrentLevelAndNeverPastTheLast) {
  struct Case {
    int current, chapter;
    const char* title;
  };
  // 85 levels: 3 chapters; 86 means every level is done.
  for (Case c : {Case{1, 1, "CHAPTER 01"}, Case{40, 1, "CHAPTER 01"}, Case{41, 2, "CHAPTER 02"},
                 Case{80, 2, "CHAPTER 02"}, Case{85, 3, "CHAPTER 03"}, Case{86, 3, "CHAPTER 03"}}) {
    SCOPED_TRACE(c.current);
    LoadMainScreen(85, c.current);
    OpenMap();
    EXPECT_EQ(Map(engine).currentChapter, c.chapter);
    EXPECT_EQ(Map(engine).mainText->text, c.title);
    Back();
  }
}

TEST_F(MapTest, ArrowsAndDotsPageThroughTheChaptersAndStopAtBothEnds) {
  LoadMainScreen(85, 1);
  OpenMap();
  EXPECT_TRUE(IsShown("ChapterDot3"));
  EXPECT_FALSE(IsShown("ChapterDot4"));

  EXPECT_FALSE(IsShown("ChapterLeft")) << "the first chapter has nothing to its left";
  EXPECT_EQ(MapButton(Named(ButtonName(1))).levelNum, 1);
  for (int expected : {2, 3}) {
    TapUi(Named("ChapterRight"));
    EXPECT_EQ(Map(engine).currentChapter, expected);
  }
  EXPECT_FALSE(IsShown("ChapterRight")) << "the last chapter has nothing to its right";
  EXPECT_EQ(Map(engine).mainText->text, "CHAPTER 03");
  engine.StepSeconds(0.6f);
  EXPECT_FLOAT_EQ(Named("ChapterDot3").transform().localScale().x, 1.5f);
  EXPECT_FLOAT_EQ(Named("ChapterDot1").transform().localScale().x, 1.f);

  TapUi(Named("ChapterDot1"));
  engine.StepSeconds(0.6f);
  EXPECT_EQ(Map(engine).currentChapter, 1);
  EXPECT_TRUE(IsShown("ChapterRight"));
}

// From every chapter, every dot opens its own chapter, and no dot, enlarged or not, lies over
// an arrow that is shown.
TEST_F(MapTest, EveryDotOpensItsOwnChapterAndNoneCoversAnArrow) {
  LoadMainScreen(200, 1);  // five chapters
  OpenMap();
  auto screenRect = [](const GameObject& o) {
    UiPlacement place;
    EXPECT_TRUE(PlaceUi(o, place)) << o.name();
    return place.ScreenRect();
  };
  for (int from = 1; from <= 5; ++from)
    for (int to = 1; to <= 5; ++to) {
      SCOPED_TRACE("from chapter " + std::to_string(from) + " to " + std::to_string(to));
      hub().OnLevelChange.Raise(from);
      engine.StepSeconds(0.6f);
      EXPECT_EQ(IsShown("ChapterLeft"), from > 1);
      EXPECT_EQ(IsShown("ChapterRight"), from < 5);
      for (const char* arrow : {"ChapterLeft", "ChapterRight"}) {
        if (!IsShown(arrow)) continue;
        const Rect a = screenRect(Named(arrow));
        for (int dot = 1; dot <= 5; ++dot) {
          const Rect d = screenRect(Named("ChapterDot" + std::to_string(dot)));
          EXPECT_TRUE(d.max.x <= a.min.x || d.min.x >= a.max.x)
              << "dot " << dot << " lies over " << arrow;
        }
      }
      TapUi(Named("ChapterDot" + std::to_string(to)));
      EXPECT_EQ(Map(engine).currentChapter, to);
      EXPECT_EQ(MapButton(Named(ButtonName(1))).levelNum, 40 * (to - 1) + 1);
    }
}

TEST_F(MapTest, ButtonsShowTheirStateAndTheStarsOfTheSavedScores) {
  LoadMainScreen(85, 5);
  progress().scores[0] = 1001, progress().scores[1] = 1000, progress().scores[2] = 601,
  progress().scores[3] = 0;
  OpenMap();
  struct Case {
    int level;
    LevelOriginal::State state;
    int stars;
  };
  using S = LevelOriginal::State;
  for (Case c : {Case{1, S::Completed, 3}, Case{2, S::Completed, 2}, Case{3, S::Completed, 2},
                 Case{4, S::Completed, 1}, Case{5, S::Current, 0}, Case{6, S::Locked, 0}}) {
    SCOPED_TRACE(c.level);
    GameObject& b = Named(ButtonName(c.level));
    EXPECT_EQ(MapButton(b).state(), c.state);
    EXPECT_EQ(MapButton(b).shownStars(), c.stars);
    EXPECT_EQ(IsShown(ButtonName(c.level) + "Lock"), c.state == S::Locked);
    for (int s = 1; s <= 3; ++s)
      EXPECT_EQ(IsShown(ButtonName(c.level) + "Star" + std::to_string(s)), s <= c.stars);
  }
  // The current level is inverted: dark background, light label.
  EXPECT_EQ(MapButton(Named(ButtonName(5))).levelBackgroundImage->color, theme().Dark());
  EXPECT_EQ(MapButton(Named(ButtonName(5))).levelText->color, theme().Light());
}

TEST_F(MapTest, TheCurrentAndWonLevelsStartTheirSceneALockedOneSaysHowToUnlockIt) {
  struct Case {
    int button;
    int scene;         // the scene that runs after the tap
    const char* says;  // the toast, or empty
  };
  for (const Case& c :
       {Case{4, 0, "Locked: win level 3 first"}, Case{7, 0, "Locked: win levels 3 to 6 first"},
        Case{3, 3, ""}, Case{2, 2, ""}}) {
    SCOPED_TRACE(c.button);
    LoadMainScreen(85, 3);
    engine.StepSeconds(Toast::kSeconds + 0.1f);  // an earlier case's toast has gone
    OpenMap();
    TapUi(Named(ButtonName(c.button)));
    engine.Step();
    EXPECT_EQ(engine.activeSceneIndex(), c.scene);
    EXPECT_EQ(Toast::Showing(engine), c.says);
  }
}

TEST_F(MapTest, AfterTheLastLevelTheMainScreenSaysSoAndTheMapStartsNoOtherScene) {
  LoadMainScreen(45, 46);
  engine.LoadScene(0);  // the main screen shows the progress it finds
  engine.ApplyPendingLoads();
  progress().currentLevel = 46;
  engine.StepSeconds(1.2f);
  EXPECT_EQ(Named("NextLevel").GetComponent<Text>()->text, MainScreenPanelScript::kAllDoneText);
  EXPECT_EQ(Named("PlayButton").Find("Label")->GetComponent<Text>()->text, "LEVEL MAP");

  TapUi(Named("PlayButton"));  // offers the map instead of doing nothing
  engine.StepSeconds(2.5f);
  ASSERT_EQ(stack(), std::vector<PanelType>{PanelType::Levels});
  EXPECT_EQ(Map(engine).currentChapter, 2);
  for (int k = 1; k <= 5; ++k)
    EXPECT_EQ(MapButton(Named(ButtonName(k))).state(), LevelOriginal::State::Completed) << k;
  // Level 46 would be scene 46, the level's panel scene: its place stays empty.
  GameObject* past = nullptr;
  for (const auto& o : engine.objects())
    if (!o->destroyed() && o->name() == ButtonName(6)) past = o.get();
  ASSERT_NE(past, nullptr);
  EXPECT_FALSE(past->GetComponent<Button>()->interactable);
  EXPECT_FALSE(IsShown(ButtonName(6) + "Back"));
  MapButton(*past).OnLevelButtonClick();
  engine.Step();
  EXPECT_EQ(engine.activeSceneIndex(), 0);
  EXPECT_FALSE(StartLevelFromMap(engine, 46));
}

// The names come from the chapters' design file beside the levels, whatever it says today.
TEST_F(MapTest, EachChapterShowsItsNameFromTheChaptersFile) {
  std::ifstream file(Config().dataDir + "/levels/chapters.json");
  const auto shipped = nlohmann::json::parse(file)["chapters"];
  ASSERT_EQ(shipped.size(), 5u);
  LoadMainScreen(200, 1);
  OpenMap();
  for (int chapter = 1; chapter <= 5; ++chapter) {
    SCOPED_TRACE(chapter);
    ASSERT_NE(Map(engine).chapterName, nullptr);
    EXPECT_EQ(Map(engine).chapterName->text, shipped[chapter - 1].get<std::string>());
    EXPECT_FALSE(Map(engine).chapterName->text.empty());
    if (chapter < 5) TapUi(Named("ChapterRight"));
  }
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

// A missing or damaged file costs the names, never the map: the chapters keep their numbers,
// and the warning names the file and the fault.
TEST_F(MapTest, WithoutAReadableChaptersFileTheMapShowsNumbersOnly) {
  struct Case {
    const char* file;   // nullptr: no file
    const char* first;  // the first chapter's name then
    const char* second;
    const char* warning;
  };
  const std::string shipped = Config().dataDir;
  const std::filesystem::path dir = std::filesystem::path(DataFolderPath()) / "design";
  for (const Case& c : {
           Case{nullptr, "", "", "chapters.json"},
           Case{"{\"chapters\": [\"Garden", "", "", "chapters.json"},
           Case{"{\"chapters\": \"Garden Path\"}", "", "", "missing or malformed"},
           Case{"{\"format\": 2, \"chapters\": [\"A\", \"B\"]}", "", "", "format 2"},
           Case{"{\"format\": 1, \"chapters\": [7, \"Sea Road\"]}", "", "Sea Road",
                "chapter 1 has no text for a name"},
       }) {
    SCOPED_TRACE(c.file ? c.file : "no file");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "levels");
    if (c.file) std::ofstream(dir / "levels" / "chapters.json") << c.file;
    LoadMainScreen(85, 1);
    warnings.clear();
    Config().dataDir = dir.string();
    OpenMap();
    Config().dataDir = shipped;
    EXPECT_EQ(Map(engine).mainText->text, "CHAPTER 01");
    EXPECT_EQ(Map(engine).chapterName->text, c.first);
    TapUi(Named("ChapterRight"));
    EXPECT_EQ(Map(engine).mainText->text, "CHAPTER 02");
    EXPECT_EQ(Map(engine).chapterName->text, c.second);
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings.front().find(c.warning), std::string::npos) << warnings.front();
    EXPECT_NE(warnings.front().find((dir / "levels" / "chapters.json").string()), std::string::npos)
        << warnings.front();
    Back();
  }
}

TEST(GridLayoutTest, CellsFillTheRectangleRowByRow) {
  Engine engine;
  GameObject& grid = engine.CreateObject("Grid");
  grid.AddRectTransform();
  for (int i = 0; i < 7; ++i) engine.CreateObject("Cell", &grid).AddRectTransform();
  auto& g = grid.AddComponent<GridLayout>();
  g.rows = 8, g.columns = 5, g.spacing = {10, 10};
  g.Layout(500, 800);
  EXPECT_FLOAT_EQ(g.cellsize.x, 92);
  EXPECT_FLOAT_EQ(g.cellsize.y, 91.25f);
  // Child 6: column 1, row 1, its top-left corner at (102, 101.25) from the grid's top left.
  const RectTransform& r = *grid.children()[6]->rect();
  EXPECT_FLOAT_EQ(r.anchoredPosition.x - g.cellsize.x / 2, 102);
  EXPECT_FLOAT_EQ(-r.anchoredPosition.y - g.cellsize.y / 2, 101.25f);
}

}  // namespace
}  // namespace kelvo::testing
