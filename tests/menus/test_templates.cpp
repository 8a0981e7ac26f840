// Panel templates: every shipped one loads and builds, and a faulty one names its file and
// its fault and leaves nothing behind.
#include <filesystem>
#include <functional>

#include "board/canvas_panels.h"
#include "board/coin_counter.h"
#include "menus/coin_balance_label.h"
#include "menus/grid_layout.h"
#include "menus/menu_fixture.h"
#include "menus/panel_stack_entry.h"
#include "platform/core/file_read.h"
#include "platform/services/hostile_files.h"
#include "state/game_config.h"

namespace kelvo::testing {
namespace {

class TemplateTest : public MenuTest {
 protected:
  // Still in the scene and visible (a removed object is gone from the list, not flagged).
  bool Shown(const GameObject* o) {
    // Looks for the address among the live objects before following the pointer. The caller may
    // hold a pointer to a panel that has already been freed, so 'o' is read only once it is found
    // in the list.
    for (const auto& live : engine.objects())
      if (live.get() == o) return !o->destroyed() && o->activeInHierarchy();
    return false;
  }
  int LiveObjects() {
    int n = 0;
    // Adds 1 for an object that is not marked destroyed. One that is marked but still listed until
    // a later step is left out.
    for (const auto& o : engine.objects()) n += !o->destroyed();
    return n;
  }
};

TEST_F(TemplateTest, EveryShippedTemplateBuilds) {
  Load(Row(3));
  const std::string folder = Config().dataDir + "/panels";
  int seen = 0;
  // Panels, and the parts that panels create inside themselves.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    // The recursive walk also yields folders such as "parts", which are no templates.
    if (!entry.is_regular_file()) continue;
    // The name is the path below the folder without its extension, so parts/X.json becomes
    // "parts/X", the form LoadUiTemplate takes.
    const std::string name =
        std::filesystem::relative(entry.path(), folder).replace_extension().string();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    const bool part = name.rfind("parts/", 0) == 0;
    // Loading and building are called one by one, not through CreateUiTemplate, which returns only
    // null on a fault. This way the failure message can carry the error text.
    auto t = LoadUiTemplate(folder, name);
    ASSERT_TRUE(t) << t.Error();
    auto built = InstantiateUiTemplate(engine, *t, UiTemplateLibrary::current->registry());
    ASSERT_TRUE(built) << built.Error();
    GameObject* root = *built;
    // Parts are placed inside a panel and drawn on its canvas, so they need none themselves.
    if (!part) {
      EXPECT_NE(root->GetComponent<Canvas>(), nullptr) << name << " draws on a canvas of its own";
    }
    engine.StepSeconds(1.5f);  // its entrance runs to the end
    // Removed before the next template is built, so that panels do not pile up and one cannot
    // disturb another.
    engine.Destroy(root);
    engine.Step();
    ++seen;
  }
  // Without a lower bound, a folder that held no templates would pass, since the loop would check
  // nothing.
  EXPECT_GE(seen, 7);
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

// Every template a switcher opens stands on the stack under the type that opened it, and
// closes for that type.
TEST_F(TemplateTest, SwitcherTemplatesCarryTheirPanelType) {
  Load(Row(3));
  // Walks the enum by number from 0 to AskReminders. A type added after AskReminders is not
  // covered until this bound moves.
  for (int i = 0; i <= static_cast<int>(PanelType::AskReminders); ++i) {
    const auto type = static_cast<PanelType>(i);
    // The same type is asked of both switchers, the menu's and the level's. Either may have no
    // template for it.
    for (const char* name :
         {MenuPanelSwitcher::TemplateFor(type), CanvasPanels::EntryFor(type).templateName}) {
      // The null test must come first, since a type without a template has no name to look up. A
      // name whose file is absent is skipped as well, so this test does not notice a missing
      // template.
      if (!name || !UiTemplateLibrary::current->Exists(name)) continue;
      // Emptied so that the check below sees only the entry this template puts there itself.
      stack().clear();
      GameObject* root = CreateUiTemplate(engine, name);
      ASSERT_NE(root, nullptr) << name;
      auto* d = root->GetComponent<PanelStackEntry>();
      ASSERT_NE(d, nullptr) << name;
      EXPECT_EQ(d->panelType, type) << name;
      EXPECT_EQ(stack(), (std::vector{type})) << name;
      hub().ClosePanel.Raise(type);
      engine.Step();
      // Asks by address through Shown, because a close may have removed the object altogether.
      EXPECT_FALSE(Shown(root)) << name;
      EXPECT_TRUE(stack().empty()) << name;
    }
  }
}

TEST_F(TemplateTest, FaultsNameTheFileAndWhatIsWrong) {
  struct Case {
    const char* what;
    const char* json;
    const char* message;
  };
  // The messages are parts of the full error text. A path such as "P/Card" gives the node's place
  // from the root down, so a fault in a child names both.
  const Case cases[] = {
      {"unknown component", R"({"name": "P", "components": [{"type": "NoSuchScript"}]})",
       "P: unknown component 'NoSuchScript'"},
      {"bad colour",
       R"({"name": "P", "children": [{"name": "Card", "image": {"color": "#12345"}}]})",
       "P/Card: bad colour '#12345'"},
      {"unknown colour name", R"({"name": "P", "text": {"text": "x", "color": "theme:pink"}})",
       "bad colour 'theme:pink'"},
      {"missing reference",
       R"({"name": "P", "components": [{"type": "CoinCounter", "mainText": "Count"}]})",
       "'mainText' names no node: 'Count'"},
      {"reference to a node without the component",
       R"({"name": "P", "children": [{"name": "Count"}],
           "components": [{"type": "CoinCounter", "mainText": "Count"}]})",
       "lacks the needed component"},
      {"ambiguous reference",
       R"({"name": "P", "children": [{"name": "L", "text": {}}, {"name": "L", "text": {}}],
           "components": [{"type": "CoinCounter", "mainText": "L"}]})",
       "names two nodes: 'L'"},
      {"bad panel type",
       R"({"name": "P", "components": [{"type": "PanelStackEntry", "panelType": "Shop"}]})",
       "is no panel type: 'Shop'"},
      {"unknown sprite", R"({"name": "P", "image": {"sprite": "Hexagon"}})",
       "unknown sprite 'Hexagon'"},
      {"wrong field type",
       R"({"name": "P", "components": [{"type": "PopupScript", "panelType": "Exit", "timeDelay": "soon"}]})",
       "'timeDelay' is not a number"},
      {"node without a name", R"({"name": "P", "children": [{"text": {}}]})", "a node has no name"},
      // A field of the wrong type names itself.
      {"radius not a number",
       R"({"name": "P", "children": [{"name": "Card", "image": {"radius": "big"}}]})",
       "P/Card: 'radius' is not a number"},
      {"text size not a number", R"({"name": "P", "text": {"text": "x", "size": "large"}})",
       "P: 'size' is not a number"},
      {"active not a flag", R"({"name": "P", "children": [{"name": "C", "active": "no"}]})",
       "P/C: 'active' is not true or false"},
      {"a part that is no object", R"({"name": "P", "canvas": 5})", "P: 'canvas' is not an object"},
      {"a name that is no text", R"({"name": "P", "children": [{"name": 5}]})",
       "'name' is not a text"},
      {"a component that is no object", R"({"name": "P", "components": [5]})",
       "P: a component is not an object"},
      // Numbers beyond an int once wrapped round to good ones (2^32 + 50 read as 50).
      {"sorting order beyond an int", R"({"name": "P", "canvas": {"sortingOrder": 4294967346}})",
       "P: 'sortingOrder' is not a whole number"},
      {"a one-action button without its action",
       R"({"name": "P", "components": [{"type": "ActionButton"}]})", "'action' is missing"},
      {"an action no part of the game has",
       R"({"name": "P", "components": [{"type": "ActionButton", "action": "fly"}]})",
       "'action' names no action: 'fly'"},
      {"a smallest text size above the size",
       R"({"name": "P", "text": {"text": "x", "size": 40, "minSize": 60}})",
       "P: 'minSize' is not between 0 and 'size'"},
      {"repeat beyond an int",
       R"({"name": "P", "children": [{"name": "R", "repeat": 4294967297}]})",
       "P: 'repeat' is not a count"},
  };
  Load(Row(3));
  // Counted after the level has loaded, so its own objects are part of the baseline.
  const int before = LiveObjects();
  for (const Case& c : cases) {
    InstallTestTemplates({{"Broken", c.json}});
    // This step must succeed for all the cases: the files are valid JSON, and their faults come to
    // light only when the nodes are built.
    auto t = LoadUiTemplate((dataDir / "panels").string(), "Broken");
    ASSERT_TRUE(t) << c.what << ": " << t.Error();
    auto built = InstantiateUiTemplate(engine, *t, UiTemplateLibrary::current->registry());
    EXPECT_FALSE(built) << c.what;
    const std::string& error = built.Error();
    // The file name and the fault are looked for separately, so the text between them, such as the
    // node's path, is free to vary.
    EXPECT_NE(error.find("Broken.json: "), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    engine.Step();
    EXPECT_EQ(LiveObjects(), before) << c.what << ": nothing stays";
  }
  // A stack entry puts its type on the stack when it wakes. An empty stack at the end therefore
  // shows that no entry woke in a tree that was given up.
  EXPECT_TRUE(stack().empty()) << "no half-built panel woke";
}

TEST_F(TemplateTest, MissingFileAndBadJsonWarnAndCreateNothing) {
  InstallTestTemplates({{"Garbled", "{ not json"}});
  Load(Row(3));
  // Dropped after the load, so the exact count below covers only the two failed creations.
  warnings.clear();
  const int before = LiveObjects();
  EXPECT_EQ(CreateUiTemplate(engine, "Absent"), nullptr);
  EXPECT_EQ(CreateUiTemplate(engine, "Garbled"), nullptr);
  EXPECT_EQ(LiveObjects(), before);
  // One warning for each failed call, in the order of the calls. The ASSERT guards the two reads
  // below.
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("Absent.json: no such template"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[1].find("Garbled.json: not valid JSON"), std::string::npos) << warnings[1];
}

TEST_F(TemplateTest, ATemplateFileIsReadOnlyWhenItIsARegularFileWithinTheCap) {
  InstallTestTemplates({});
  Load(Row(3));
  const auto file = dataDir / "panels" / "Hostile.json";
  for (Hostile kind : kHostileKinds) {
    SCOPED_TRACE(Name(kind));
    // The same path is made anew for each kind, with the loader's own size limit handed over.
    MakeHostile(file, kind, kMaxDesignFileBytes);
    InstallGameTemplates((dataDir / "panels").string());
    // A plain open of a named pipe for reading blocks until someone opens it for writing, which
    // would hang the test. The watch must stand before the load. That it released nothing shows
    // that the loader never got stuck.
    PipeWatch watch({file});
    warnings.clear();
    EXPECT_EQ(CreateUiTemplate(engine, "Hostile"), nullptr);
    EXPECT_EQ(watch.Released(), 0) << "the loader waited for a writer";
    ASSERT_EQ(warnings.size(), 1u);
    // The warning must hold the full path, a space and the reason for this kind, so a general
    // "cannot read" would not do.
    EXPECT_NE(warnings[0].find(file.string() + " " + Reason(kind)), std::string::npos)
        << warnings[0];
  }
}

// Panel files written before the one-action buttons shared one type name them by the classes
// they had; those names still build the button with its action, heard as it was (a help is
// heard by the help itself, only when it can act).
TEST_F(TemplateTest, OldButtonTypesBuildTheirActionButtons) {
  struct Case {
    const char* type;
    const char* action;
    bool heard;
  };
  const Case cases[] = {
      {"Home", "home", true},
      {"Next", "next", true},
      {"Reset", "restart", true},
      {"TryAgain", "tryAgain", true},
      {"SkipLevelScript", "skipLevel", true},
      {"Undo", "undo", false},
      {"Hint", "hint", false},
      {"Shuffle", "shuffle", false},
      {"PlayButton", "play", true},
      {"QuitGame", "quit", false},
      {"RateApp", "rate", true},
      {"Share", "share", true},
      {"SkipPanel", "skipTutorial", false},
      {"SceenCapture", "screenshot", false},
      {"AdShowButtonScript", "watchAd", true},
      {"Sound", "sound", true},
      {"Music", "music", true},
  };
  Load(Row(3));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // The type is spliced between two raw strings. For "Home" the file reads {"name": "P",
    // "components": [{"type": "Home"}]}.
    InstallTestTemplates(
        {{"Old", std::string(R"({"name": "P", "components": [{"type": ")") + c.type + R"("}]})"}});
    GameObject* root = CreateUiTemplate(engine, "Old");
    ASSERT_NE(root, nullptr);
    const auto* button = root->GetComponent<ActionButton>();
    ASSERT_NE(button, nullptr);
    // The file has no "action" field, so the action can come only from the old type name. An
    // ActionButton written without the field is a fault, as the table of faults above shows.
    ASSERT_NE(button->action, nullptr);
    EXPECT_EQ(button->action->name, c.action);
    // The template lists no Button, yet one must be there: it comes along with the old type. Its
    // playsClick flag has to match the 'heard' column.
    EXPECT_EQ(root->GetComponent<Button>()->playsClick, c.heard);
    engine.Destroy(root);
    engine.Step();
  }
}

// Renamed components answer to their new type names and to those the panel files carry.
TEST_F(TemplateTest, RenamedComponentsBuildUnderBothNames) {
  struct Case {
    const char* former;
    const char* name;
    const char* fields;
    // A component's type is a template argument and cannot be stored as data, so each row brings
    // its own check.
    std::function<bool(GameObject&)> built;
  };
  const Case cases[] = {
      {"DeactivateObjectScript", "PanelStackEntry", R"("panelType": "Exit")",
       [](GameObject& o) { return o.GetComponent<PanelStackEntry>() != nullptr; }},
      {"PiggyBankScript", "CoinCounter", R"("mainText": "Label")",
       [](GameObject& o) { return o.GetComponent<CoinCounter>() != nullptr; }},
      {"ShopAvailableScript", "CoinBalanceLabel", R"("coins": "Label")",
       [](GameObject& o) { return o.GetComponent<CoinBalanceLabel>() != nullptr; }},
      {"UIColorCustomGrid", "GridLayout", R"("rows": 2, "columns": 3)",
       [](GameObject& o) { return o.GetComponent<GridLayout>() != nullptr; }},
  };
  Load(Row(3));
  // Four rows under two names make eight builds, each checked for the same component.
  for (const Case& c : cases)
    for (const char* type : {c.former, c.name}) {
      SCOPED_TRACE(type);
      // The "Label" child is there for the rows whose fields refer to a text node; the others
      // ignore it. For "GridLayout" the component reads {"type": "GridLayout", "rows": 2,
      // "columns": 3}.
      InstallTestTemplates({{"T", std::string(R"({"name": "P", "children": [{"name": "Label",
          "text": {}}], "components": [{"type": ")") +
                                      type + R"(", )" + c.fields + "}]}"}});
      GameObject* root = CreateUiTemplate(engine, "T");
      ASSERT_NE(root, nullptr);
      EXPECT_TRUE(c.built(*root));
      engine.Destroy(root);
      engine.Step();
    }
}

TEST_F(TemplateTest, FieldsReachTheComponentsAndColoursFollowTheTheme) {
  InstallTestTemplates(
      {{"T", R"({"name": "P", "rect": {"stretch": 0}, "canvas": {"sortingOrder": 7},
      "components": [{"type": "PanelStackEntry", "panelType": "Exit", "destroyObject": false}],
      "children": [{"name": "Card", "rect": {"anchor": [0.5, 1], "pos": [0, -20], "size": [300, 90]},
                    "image": {"sprite": "Pill", "color": "theme:dark", "alpha": 0.5},
                    "active": false}]})"}});
  Load(Row(3));
  // The theme is chosen before the panel is built, so "theme:dark" has to give the green theme's
  // colour and not that of the theme the level started with.
  settings().uiColor = UIColor::Green;
  GameObject* root = CreateUiTemplate(engine, "T");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetComponent<Canvas>()->sortingOrder, 7);
  EXPECT_FALSE(root->GetComponent<PanelStackEntry>()->destroyObject);
  // Find must reach inactive children too, because the template switches this one off. Its rect
  // and image are still built in full.
  GameObject* card = root->Find("Card");
  ASSERT_NE(card, nullptr);
  EXPECT_FALSE(card->activeSelf());
  // The single pair [0.5, 1] in the file sets the anchor, and its second number is the y checked
  // here.
  EXPECT_EQ(card->rect()->anchorMin.y, 1);
  EXPECT_EQ(card->rect()->sizeDelta.x, 300);
  const Image* img = card->GetComponent<Image>();
  EXPECT_EQ(img->sprite, Sprite::Of(Shape::Pill));
  const Color dark = theme().Dark();
  EXPECT_FLOAT_EQ(img->color.r, dark.r);
  // The role gives red, green and blue, while the template's "alpha" of 0.5 replaces the alpha.
  EXPECT_FLOAT_EQ(img->color.a, 0.5f);
  EXPECT_EQ(stack(), (std::vector{PanelType::Exit}));
}

TEST_F(TemplateTest, WindowsFitNarrowScreens) {
  for (int height : {1920, 2400, 2640}) {  // 9:16, 9:20, 9:22
    // Set before the load, so the level is built for this screen. The width stays at 1080 and only
    // the height grows, which makes the shape narrower.
    engine.SetScreenSize(1080, height);
    Load(Row(3));
    for (const char* name : {"Game Won", "EndPanel", "Pause Panel", "Settings Panel"}) {
      GameObject* root = CreateUiTemplate(engine, name);
      ASSERT_NE(root, nullptr) << name;
      // Lets the entrance finish, so that the window is measured at rest.
      engine.StepSeconds(1);
      UiPlacement place;
      // PlaceUi works out where the window lands on the screen, so the checks compare real pixels
      // and not the sizes written in the template.
      ASSERT_TRUE(PlaceUi(*root->Find("Window"), place)) << name;
      const Rect r = place.ScreenRect();
      EXPECT_GE(r.min.x, 0) << name << " at 1080x" << height;
      EXPECT_LE(r.max.x, 1080) << name << " at 1080x" << height;
      // The edge checks alone would accept a window shrunk to almost nothing. This one asks for
      // more than 810 of the 1080 pixels.
      EXPECT_GT(r.Width(), 1080 * 0.75f) << name << " keeps most of the width";
      // Taken away before the next panel is built, so only one of the four is up at a time.
      engine.Destroy(root);
      engine.Step();
    }
    // The header belongs to the level, not to a template, and so is measured once for each screen
    // height.
    GameObject* header = engine.FindObject("Header");
    UiPlacement place;
    ASSERT_TRUE(PlaceUi(*header, place));
    EXPECT_GE(place.ScreenRect().min.x, 0) << "header at 1080x" << height;
    EXPECT_LE(place.ScreenRect().max.x, 1080) << "header at 1080x" << height;
  }
}

}  // namespace
}  // namespace kelvo::testing
