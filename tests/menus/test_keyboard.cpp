// The keyboard alone, in the menu and in a level: Tab and the arrows move a visible ring over
// the buttons of the panel on top (and nothing beneath it) in reading order, Enter presses,
// Escape goes back.
#include <set>

#include "board/tile_cursor.h"
#include "menus/level_panel_script.h"
#include "menus/map_fixture.h"
#include "menus/panel_stack_entry.h"
#include "platform/ui/focus.h"

namespace kelvo::testing {
namespace {

// These tests play through key presses only, apart from opening some panels by event. They compare
// the navigator's candidates with a separate walk over the panel's controls, then tab through them
// and check where the ring stands. The menu tests load the main screen themselves, while the
// derived fixture starts in a level, where the arrows can also ring tiles.
class KeyboardTest : public MapTest {
 protected:
  FocusNavigator& nav() {
    auto* n = Find<FocusNavigator>();
    EXPECT_NE(n, nullptr);
    return *n;
  }
  void PressKey(Key k) {
    engine.input().KeyDown(k);
    engine.Step();
  }
  // Tabs until the ring stands on this object.
  void FocusOn(std::string_view name) {
    // Presses nothing if the ring is already there. The limit of 100 ends the search when the name
    // is not among the candidates, and leaves room for a map page of 40 level buttons.
    for (int i = 0; i < 100 && Focused() != name; ++i) PressKey(Key::Tab);
    ASSERT_EQ(Focused(), name) << "Tab never reaches it";
  }
  std::string Focused() { return nav().focused() ? nav().focused()->name() : ""; }
  // Every button and slider a finger could use in this panel.
  static std::set<const GameObject*> Usable(const GameObject& root) {
    // Built from the object tree and not from the navigator, so the two can disagree. Being a set,
    // it says nothing about order; that is checked apart.
    std::set<const GameObject*> out;
    std::vector<Button*> buttons;
    root.GetComponentsInChildren(buttons);
    for (Button* b : buttons)
      if (b->interactable && b->gameObject().activeInHierarchy()) out.insert(&b->gameObject());
    std::vector<Slider*> sliders;
    root.GetComponentsInChildren(sliders);
    for (Slider* s : sliders)
      if (s->gameObject().activeInHierarchy()) out.insert(&s->gameObject());
    return out;
  }
  // Tab goes round the candidates once, in order, and comes back to the first.
  std::vector<std::string> TabRound() {
    // With controls A, B, C and no ring yet, the presses give A, B, C, A, and the result is A, B,
    // C with the ring back on A. The round ends on a matching name, so the first control's name
    // must be unique in the panel. If Tab never returns, the list grows to 101 names and the
    // callers' size checks fail.
    std::vector<std::string> seen;
    PressKey(Key::Tab);
    const std::string first = Focused();
    seen.push_back(first);
    for (int i = 0; i < 100; ++i) {
      PressKey(Key::Tab);
      if (Focused() == first) break;
      seen.push_back(Focused());
    }
    return seen;
  }
  bool RingAround(const GameObject& o) {
    GameObject* ring = engine.FindObject("FocusRing");
    UiPlacement a, b;
    // The order matters: the rectangles below are read only once both placements have been filled
    // in.
    if (!ring || !ring->activeInHierarchy() || !PlaceUi(*ring, a) || !PlaceUi(o, b)) return false;
    const Rect r = a.ScreenRect(), t = b.ScreenRect();
    // Touching edges still count as around.
    return r.min.x <= t.min.x && r.min.y <= t.min.y && r.max.x >= t.max.x && r.max.y >= t.max.y;
  }
};

TEST_F(KeyboardTest, MenuPanelInReadingOrderEnterPressesEscapeCloses) {
  LoadMainScreen(3);
  EXPECT_FALSE(engine.FindObject("FocusRing")->activeInHierarchy()) << "no ring before a key";
  hub().OpenPanel.Raise(PanelType::Settings);
  engine.StepSeconds(1);
  GameObject* panel = engine.FindObject("SettingsPanel");
  ASSERT_NE(panel, nullptr);

  const std::vector<GameObject*> order = nav().Candidates();
  std::set<const GameObject*> reached(order.begin(), order.end());
  // Equality works both ways: a control the navigator misses fails, and so does one it takes from
  // the screen beneath.
  EXPECT_EQ(reached, Usable(*panel)) << "every control of the panel, nothing beneath it";
  // Reading order: rows from the top, left to right within a row.
  for (std::size_t i = 1; i < order.size(); ++i) {
    UiPlacement a, b;
    ASSERT_TRUE(PlaceUi(*order[i - 1], a) && PlaceUi(*order[i], b));
    // With y growing downwards, this fails only when a control lies wholly above the one before
    // it: 100 to 140 followed by 40 to 80 asks for 100 <= 80. Controls in one row overlap in
    // height and pass in either order.
    EXPECT_LE(a.ScreenRect().min.y, b.ScreenRect().max.y)
        << order[i - 1]->name() << " before " << order[i]->name();
  }
  const auto names = TabRound();
  ASSERT_EQ(names.size(), order.size());
  // Starting without a ring, the first Tab must land on the first candidate, or every name would
  // be shifted.
  for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(names[i], order[i]->name());

  // Down from the first row's switch, then along the theme row with the arrows.
  FocusOn("ThemeButton0");
  EXPECT_TRUE(RingAround(*nav().focused()));
  PressKey(Key::Right);
  PressKey(Key::Right);
  EXPECT_EQ(Focused(), "ThemeButton2");
  PressKey(Key::Enter);
  EXPECT_EQ(settings().uiColor, UIColor::Green) << "Enter presses the focused theme button";
  // One step left from ThemeButton2 also shows that Enter left the ring where it was.
  PressKey(Key::Left);
  EXPECT_EQ(Focused(), "ThemeButton1");

  PressKey(Key::Back);
  // The closing panel gets a second to go before the ring is checked.
  engine.StepSeconds(1);
  EXPECT_TRUE(stack().empty()) << "Escape closes the panel";
  EXPECT_EQ(nav().focused(), nullptr);
  EXPECT_FALSE(engine.FindObject("FocusRing")->activeInHierarchy())
      << "the ring does not stay where the panel was";
}

TEST_F(KeyboardTest, MapPagesAndStartsALevelFromTheKeys) {
  LoadMainScreen(85, 1);
  OpenMap();
  auto* map = Find<LevelPanelScript>();
  ASSERT_NE(map, nullptr);
  FocusOn("ChapterRight");
  PressKey(Key::Enter);
  EXPECT_EQ(map->currentChapter, 2);
  // This arrow is hidden on the first chapter, so it can be reached only after the page has
  // turned.
  FocusOn("ChapterLeft");
  PressKey(Key::Enter);
  EXPECT_EQ(map->currentChapter, 1);
  // The button names repeat on each page: LevelButton01 is level 1 here but would be level 41 in
  // chapter 2, hence the way back first.
  FocusOn("LevelButton01");
  PressKey(Key::Enter);
  // Enter only asks for the scene; the load happens here. The menu is scene 0, so level 1 is scene
  // 1.
  engine.ApplyPendingLoads();
  engine.Step();
  EXPECT_EQ(engine.activeSceneIndex(), 1) << "Enter on the current level starts it";
}

class LevelKeyboardTest : public KeyboardTest {
 protected:
  void SetUp() override {
    // A real board is needed, since the tile ring and the tray are tested beside the panels.
    Load(Row(3));
    engine.StepSeconds(1.5f);
  }
};

TEST_F(LevelKeyboardTest, EveryInLevelPanelIsReachableAndTheHudBeneathIsNot) {
  const std::pair<PanelType, const char*> panels[] = {
      {PanelType::GamePaused, "GamePaused"}, {PanelType::GameEnd, "GameEnd"},
      {PanelType::GameWon, "GameWon"},       {PanelType::MiniShop, "MiniShop"},
      {PanelType::RateApp, "RateApp"},       {PanelType::Settings, "Settings"},
  };
  for (auto [type, what] : panels) {
    SCOPED_TRACE(what);
    hub().OpenPanel.Raise(type);
    engine.StepSeconds(2.5f);  // delayed panels are created, slides are over
    ASSERT_FALSE(stack().empty());
    ASSERT_EQ(stack().back(), type);
    GameObject* root = nullptr;
    // The root is found by the type in its stack entry, as object names may differ from the
    // panel's. Inactive and destroyed objects are passed over.
    for (const auto& o : engine.objects())
      if (auto* d = o->GetComponent<PanelStackEntry>();
          d && d->panelType == type && o->activeInHierarchy() && !o->destroyed())
        root = o.get();
    ASSERT_NE(root, nullptr);
    const std::vector<GameObject*> order = nav().Candidates();
    std::set<const GameObject*> reached(order.begin(), order.end());
    EXPECT_FALSE(reached.empty());
    // Any HUD button among the candidates would lie outside this root and break the equality.
    EXPECT_EQ(reached, Usable(*root));
    EXPECT_EQ(TabRound().size(), order.size());
    // Closed before the next round, so that each panel is tested over the bare level.
    hub().ClosePanel.Raise(type);
    engine.StepSeconds(1);
  }
}

TEST_F(LevelKeyboardTest, PauseBySettingsAndBackWithKeysAlone) {
  PressKey(Key::Back);
  engine.StepSeconds(1);
  ASSERT_EQ(stack(), (std::vector{PanelType::GamePaused})) << "Escape pauses";
  FocusOn("SettingsButton");
  PressKey(Key::Enter);
  engine.StepSeconds(1);
  ASSERT_EQ(stack().back(), PanelType::Settings);
  FocusOn("Difficulty4");
  PressKey(Key::Enter);
  EXPECT_EQ(settings().difficultyLevel, DifficultyLevel::VeryHard) << "the settings over a level";
  PressKey(Key::Back);
  engine.StepSeconds(1);
  // The whole stack is compared: one press must close the settings and leave the pause panel
  // beneath.
  EXPECT_EQ(stack(), (std::vector{PanelType::GamePaused})) << "Escape closes the top panel";
  FocusOn("ResumeButton");
  PressKey(Key::Enter);
  engine.StepSeconds(1);
  EXPECT_TRUE(stack().empty()) << "Enter on resume";
  EXPECT_TRUE(level().gamePlaying);
}

// Two rings share the keys, one for tiles and one for buttons, and the checks expect at most one
// of them at a time. A tile() of -1 means no tile is ringed.
TEST_F(LevelKeyboardTest, TabReachesTheButtonsBesideTheTileRingAndAPanelTakesTheKeys) {
  auto* cursor = Find<TileCursor>();
  ASSERT_NE(cursor, nullptr);
  PressKey(Key::Down);
  ASSERT_NE(cursor->tile(), -1) << "the arrows ring a tile";
  EXPECT_EQ(nav().focused(), nullptr);

  PressKey(Key::Tab);
  EXPECT_EQ(cursor->tile(), -1) << "Tab hides the tile ring";
  ASSERT_NE(nav().focused(), nullptr) << "and rings a button";
  PressKey(Key::Down);
  EXPECT_EQ(nav().focused(), nullptr) << "an arrow goes back to the tiles";
  EXPECT_NE(cursor->tile(), -1);

  PressKey(Key::Back);
  engine.StepSeconds(1);
  ASSERT_EQ(stack(), (std::vector{PanelType::GamePaused}));
  EXPECT_EQ(cursor->tile(), -1) << "no tile ring under a panel";
  // The same key that ringed a tile above must now move over the pause panel, because a panel is
  // open.
  PressKey(Key::Down);
  EXPECT_EQ(cursor->tile(), -1);
  EXPECT_NE(nav().focused(), nullptr) << "the arrows move over the panel's buttons";
  FocusOn("ResumeButton");
  PressKey(Key::Enter);
  engine.StepSeconds(1);
  EXPECT_TRUE(stack().empty());
  // Enter both pressed the button and closed the panel; the same press must not go on to the
  // board.
  EXPECT_TRUE(level().trayItems.empty()) << "Enter on a panel's button takes no tile";
  PressKey(Key::Space);
  EXPECT_TRUE(level().trayItems.empty()) << "nor Space with no ring on a tile";
  // An arrow has to ring a tile first; only then does Space put one in the tray.
  PressKey(Key::Up);
  PressKey(Key::Space);
  EXPECT_EQ(level().trayItems.size(), 1u) << "Space takes the ringed tile";
}

}  // namespace
}  // namespace kelvo::testing
