// The text field as a player uses it: a tap gives it the typing, text-input events and the
// editing keys change it through the engine's input path, the caret shows where it types.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/hosts/headless/headless_host.h"
#include "platform/services/deep_links.h"
#include "platform/ui/input_field.h"
#include "platform/ui/ui_builder.h"
#include "platform/ui/ui_template.h"

namespace kelvo {
namespace {

// One thing a player does: type text, or press a key.
struct Act {
  std::string text;  // typed when not empty
  // Read only when text is empty, so T("") would press Back rather than type nothing.
  Key key = Key::Back;
};
Act T(std::string text) {
  return {std::move(text)};
}
Act K(Key k) {
  return {{}, k};
}

// Lays out a field in the middle of the screen and a plain image near its edge, then drives both
// through the engine's input as taps, keys and typed text. Each test gets a fresh fixture, so
// focus and text carry over only between the cases of one test.
class InputFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_.SetScreenSize(540, 960);
    engine_.BeginBatch();
    GameObject& canvas = CreateCanvas(engine_, "Canvas", 50);
    box_ = &CreateUi(engine_, "Field", canvas, {0.5f, 0.5f}, {0, 0}, {600, 140});
    AddImage(*box_, {1, 1, 1, 1}, Sprite::Of(Shape::RoundRect), 0);
    GameObject& label = CreateUi(engine_, "Text", *box_, {0.5f, 0.5f}, {0, 0}, {560, 120});
    text_ = &AddText(label, "", 64, {0, 0, 0, 1});
    field_ = &box_->AddComponent<InputField>();
    // The field writes what it holds into this Text and marks its caret there, which is why the
    // tests check text_ as well as field_.
    field_->textComponent = text_;
    // Has an image to receive the tap but no InputField, so tapping it can only take the typing
    // away.
    other_ = &CreateUi(engine_, "Elsewhere", canvas, {0.5f, 0.1f}, {0, 0}, {300, 100});
    AddImage(*other_, {0.5f, 0.5f, 0.5f, 1}, Sprite::Of(Shape::RoundRect), 0);
    engine_.EndBatch();
    engine_.Step();
  }
  void TapOn(GameObject& o) {
    UiPlacement p;
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(PlaceUi(o, p));
    engine_.input().Tap(p.ScreenRect().Center());
    engine_.Step();
  }
  void Do(const std::vector<Act>& acts) {
    for (const Act& a : acts) {
      if (a.text.empty())
        engine_.input().KeyDown(a.key);
      else
        engine_.input().TextInput(a.text);
      // One step per act, so that each is handled before the next one arrives.
      engine_.Step();
    }
  }

  Engine engine_;
  GameObject* box_ = nullptr;
  GameObject* other_ = nullptr;
  Text* text_ = nullptr;
  InputField* field_ = nullptr;
};

TEST_F(InputFieldTest, TypingAndEditingKeys) {
  struct Case {
    const char* what;
    bool digitsOnly;
    // 0 means no limit: cases with 0 keep all the text they type.
    int limit;
    std::string clipboard;
    std::vector<Act> acts;
    std::string text;
    int caret;  // in characters
  };
  // In the case of several bytes, two characters of two bytes each are typed. Left puts the caret
  // between them and Backspace removes the whole first one, leaving two bytes and caret 0. With a
  // limit of 4, "12" then "345" has room for two more characters, giving "1234", and "6" is
  // dropped.
  const Case cases[] = {
      {"typing appends at the caret", false, 0, "", {T("ab"), T("c")}, "abc", 3},
      {"Space and symbols are text", false, 0, "", {T("a b!")}, "a b!", 4},
      {"backspace removes the character before the caret",
       false,
       0,
       "",
       {T("abc"), K(Key::Backspace)},
       "ab",
       2},
      {"backspace at the start does nothing",
       false,
       0,
       "",
       {T("ab"), K(Key::Home), K(Key::Backspace)},
       "ab",
       0},
      {"backspace on an empty field does nothing", false, 0, "", {K(Key::Backspace)}, "", 0},
      {"left, then typing inserts in the middle",
       false,
       0,
       "",
       {T("abc"), K(Key::Left), K(Key::Left), T("X")},
       "aXbc",
       2},
      {"left stops at the start, right at the end",
       false,
       0,
       "",
       {T("ab"), K(Key::Left), K(Key::Left), K(Key::Left), K(Key::Right), K(Key::Right),
        K(Key::Right), T("c")},
       "abc",
       3},
      {"home and end",
       false,
       0,
       "",
       {T("bc"), K(Key::Home), T("a"), K(Key::End), T("d")},
       "abcd",
       4},
      {"delete removes the character after the caret",
       false,
       0,
       "",
       {T("abc"), K(Key::Home), K(Key::Delete)},
       "bc",
       0},
      {"delete at the end does nothing", false, 0, "", {T("abc"), K(Key::Delete)}, "abc", 3},
      {"characters of several bytes move and go whole",
       false,
       0,
       "",
       {T("\xC3\xA9\xC3\xBC"), K(Key::Left), K(Key::Backspace)},
       "\xC3\xBC",
       0},
      {"control characters and broken bytes are no text",
       false,
       0,
       "",
       {T("a\nb\tc\x7F"), T("\xC3"),
        T("\xFF"
          "d")},
       "abcd",
       4},
      {"a digits-only field keeps the digits of what is typed",
       true,
       0,
       "",
       {T("1a2 3-")},
       "123",
       3},
      {"paste inserts the clipboard at the caret",
       false,
       0,
       "xy",
       {T("ab"), K(Key::Left), K(Key::Paste)},
       "axyb",
       3},
      {"paste into a digits-only field keeps its digits",
       true,
       0,
       "Code: 12-34\n56",
       {K(Key::Paste)},
       "123456",
       6},
      {"the limit cuts typing", false, 4, "", {T("12"), T("345"), T("6")}, "1234", 4},
      {"the limit cuts a paste", true, 5, "98765432", {T("1"), K(Key::Paste)}, "19876", 5},
      {"a full field takes nothing in the middle either",
       false,
       3,
       "",
       {T("abc"), K(Key::Home), T("z")},
       "abc",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    field_->digitsOnly = c.digitsOnly;
    field_->characterLimit = c.limit;
    // All cases share one field, so the text is emptied here and the clipboard replaced below,
    // even with an empty string, to keep one case out of the next.
    field_->SetText("");
    engine_.clipboard().SetText(c.clipboard);
    TapOn(*box_);
    ASSERT_TRUE(field_->isFocused());
    Do(c.acts);
    EXPECT_EQ(field_->text(), c.text);
    EXPECT_EQ(text_->text, c.text) << "shown";
    EXPECT_EQ(field_->caretPosition(), c.caret);
  }
}

TEST_F(InputFieldTest, TypingReachesOnlyTheFieldThatHasIt) {
  struct Case {
    const char* what;
    bool tapField, tapElsewhere, keyTaker;
    bool caret;  // the field keeps the typing, so its caret, while keys are held elsewhere
  };
  const Case cases[] = {
      {"never tapped", false, false, false, false},
      {"tapped, then a tap elsewhere", true, true, false, false},
      {"tapped, while something holds every key", true, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    field_->SetText("");
    // 0 stands for no field having the typing; without this the focus of the previous case would
    // remain.
    engine_.input().SetTextFocus(0);
    if (c.tapField) TapOn(*box_);
    if (c.tapElsewhere) TapOn(*other_);
    // Swallows the keys without acting on them. The field stays focused but must receive nothing.
    if (c.keyTaker) engine_.input().SetKeyTaker([](Key) {});
    // A field that received these would read "1", so an empty text shows that nothing got through.
    Do({T("12"), K(Key::Backspace)});
    engine_.input().SetKeyTaker(nullptr);
    EXPECT_EQ(field_->text(), "");
    // The caret index is -1 during the dark half of a blink, so focus is accepted as well. Where
    // no caret is expected, both signs must be absent.
    EXPECT_EQ(text_->caret >= 0 || field_->isFocused(), c.caret);
  }
}

TEST_F(InputFieldTest, HidingTheFieldTakesTheTypingAway) {
  TapOn(*box_);
  box_->SetActive(false);
  engine_.Step();
  EXPECT_EQ(engine_.input().textFocus(), 0u);
  box_->SetActive(true);
  // Showing the field again does not give the typing back: without another tap the text stays
  // empty.
  Do({T("1")});
  EXPECT_EQ(field_->text(), "");
}

TEST_F(InputFieldTest, EveryChangeOfTheTextIsAnnounced) {
  std::vector<std::string> seen;
  field_->digitsOnly = true;
  field_->onValueChanged.Add([&seen](const std::string& t) { seen.push_back(t); });
  TapOn(*box_);
  // Typing announces "12". Left and Home only move the caret, and Backspace at the start removes
  // nothing, so none of them announces. Delete then removes the "1" and announces "2".
  Do({T("12"), K(Key::Left), K(Key::Home), K(Key::Backspace), K(Key::Delete)});
  // Filtered to "99" before it is stored, so the listener sees the filtered text and the next call
  // changes nothing.
  field_->SetText("9x9");
  field_->SetText("99");  // the same text after filtering: no change
  EXPECT_EQ(seen, (std::vector<std::string>{"12", "2", "99"}));
}

TEST_F(InputFieldTest, TheCaretIsDrawnWhereTheFieldTypes) {
  HostOptions o;
  // The same size as the engine's screen, so placement coordinates can be used directly as pixel
  // positions.
  o.width = 540, o.height = 960;
  HeadlessHost host(o);
  UiPlacement p;
  ASSERT_TRUE(PlaceUi(*box_, p));
  const Vec2 centre = p.ScreenRect().Center();
  const int cx = static_cast<int>(centre.x), cy = static_cast<int>(centre.y);
  ASSERT_TRUE(host.Draw(engine_));
  EXPECT_EQ(host.PixelAt(cx, cy), 0xffffffffu) << "an empty field without the typing";
  TapOn(*box_);
  ASSERT_TRUE(host.Draw(engine_));
  EXPECT_EQ(host.PixelAt(cx, cy), 0xff000000u) << "the caret of an empty centred field";
  // After typing, the caret stands right of the centred text's middle: what changes when it
  // blinks off lies there.
  Do({T("0000")});
  ASSERT_TRUE(host.Draw(engine_));
  ASSERT_GE(text_->caret, 0);
  // A band of 41 rows across the field's width, taken while the caret is visible. The comparison
  // below must walk it in the same order for i to match.
  std::vector<std::uint32_t> on;
  const int x0 = static_cast<int>(p.ScreenRect().min.x),
            x1 = static_cast<int>(p.ScreenRect().max.x);
  for (int y = cy - 20; y <= cy + 20; ++y)
    for (int x = x0; x < x1; ++x) on.push_back(host.PixelAt(x, y));
  // Steps until the caret blinks off, giving up after 60 frames so that a caret that stays lit
  // fails the test instead of hanging it.
  for (int f = 0; f < 60 && text_->caret != -1; ++f) engine_.Step();
  ASSERT_EQ(text_->caret, -1) << "it blinks";
  ASSERT_TRUE(host.Draw(engine_));
  // leftmost starts at the right edge and would pass its check if no pixel differed, hence the
  // separate check on changed.
  int changed = 0, leftmost = x1;
  std::size_t i = 0;
  for (int y = cy - 20; y <= cy + 20; ++y)
    for (int x = x0; x < x1; ++x, ++i)
      if (host.PixelAt(x, y) != on[i]) ++changed, leftmost = std::min(leftmost, x);
  EXPECT_GT(changed, 0);
  EXPECT_GT(leftmost, cx + 10);
}

TEST(InputFieldTemplateTest, ATemplateBuildsAFieldOrSaysWhatIsWrong) {
  // Becomes valid JSON only once INNER is replaced by a case's settings. "Box" has an image but no
  // text, for the case that names the wrong kind of node.
  const char* field = R"({"name": "Root", "canvas": {}, "children": [
    {"name": "Code", "rect": {"size": [400, 100]}, "image": {"color": "#FFFFFF"},
     "inputField": {INNER},
     "children": [{"name": "Typed", "text": {"text": ""}},
                  {"name": "Hint", "text": {"text": "Enter code"}},
                  {"name": "Box", "image": {"color": "#FFFFFF"}}]}]})";
  struct Case {
    const char* inner;
    const char* fault;  // a part of the message; null: it builds
  };
  const Case cases[] = {
      {R"("text": "Typed", "placeholder": "Hint", "digitsOnly": true, "characterLimit": 4)",
       nullptr},
      {R"("placeholder": "Hint")", "names no 'text'"},
      {R"("text": "Box")", "'Box' has no text"},
      {R"("text": "Nowhere")", "'Nowhere' names no single node"},
      {R"("text": "Typed", "characterLimit": -1)", "below 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inner);
    std::string json = field;
    json.replace(json.find("INNER"), 5, c.inner);
    Engine engine;
    engine.SetScreenSize(540, 960);
    UiTemplate t{"Field", "Field.json", nlohmann::json::parse(json)};
    const Result<GameObject*> root = InstantiateUiTemplate(engine, t, ComponentRegistry{});
    if (c.fault) {
      EXPECT_FALSE(root.IsOk());
      EXPECT_NE(root.Error().find(c.fault), std::string::npos) << root.Error();
      // The message must also give the path of the faulty node, not just the reason.
      EXPECT_NE(root.Error().find("Root/Code"), std::string::npos) << root.Error();
      continue;
    }
    ASSERT_TRUE(root.IsOk()) << root.Error();
    InputField* f = engine.FindObject("Code")->GetComponent<InputField>();
    ASSERT_NE(f, nullptr);
    engine.Step();
    f->Focus();
    // Tests both settings at once: the digits filter leaves "12345" and the limit of 4 cuts it to
    // "1234".
    engine.input().TextInput("12x345");
    engine.Step();
    EXPECT_EQ(f->text(), "1234");
    // The names in the template must have been resolved to the Text components of the nodes just
    // built.
    EXPECT_EQ(f->textComponent, engine.FindObject("Typed")->GetComponent<Text>());
    EXPECT_EQ(f->placeholder, engine.FindObject("Hint")->GetComponent<Text>());
  }
}

}  // namespace
}  // namespace kelvo
