// The play screen on phones of every portrait shape: the header, the tray, the board and the
// bottom bar lie inside the screen, taken from the rectangles the renderer draws.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "app/game_app.h"
#include "board/level_script.h"
#include "bot.h"
#include "platform/core/sprite.h"
#include "platform/services/image.h"
#include "platform/ui/ui.h"

namespace kelvo {
namespace {

struct Screen {
  int w, h;
  const char* shape;
};

Rect SpriteRect(const Engine& e, const GameObject& o) {
  const Camera& cam = e.camera();
  const float ppu = cam.PixelsPerUnit(e.screenWidth(), e.screenHeight());
  const auto* s = o.GetComponent<SpriteRenderer>();
  const Vec3 scale = o.transform().lossyScale();
  const Vec2 c =
      cam.WorldToScreen(o.transform().position().xy(), e.screenWidth(), e.screenHeight());
  const Vec2 half{std::fabs(s->size.x * scale.x) * ppu / 2,
                  std::fabs(s->size.y * scale.y) * ppu / 2};
  return {{c.x - half.x, c.y - half.y}, {c.x + half.x, c.y + half.y}};
}

Rect UiRect(const GameObject& o) {
  UiPlacement place;
  EXPECT_TRUE(PlaceUi(o, place)) << o.name();
  return place.ScreenRect();
}

// Names of what is drawn and crosses the screen's edge, with where it lies.
std::vector<std::string> Outside(const Engine& e) {
  const float w = static_cast<float>(e.screenWidth()), h = static_cast<float>(e.screenHeight());
  constexpr float kSlack = 0.5f;  // rounding to pixels
  std::vector<std::string> out;
  auto check = [&](const GameObject& o, const Rect& r) {
    if (r.min.x < -kSlack || r.min.y < -kSlack || r.max.x > w + kSlack || r.max.y > h + kSlack) {
      std::ostringstream s;
      s << o.name() << " at (" << r.min.x << ", " << r.min.y << ")-(" << r.max.x << ", " << r.max.y
        << ")";
      out.push_back(s.str());
    }
  };
  for (const auto& obj : e.objects()) {
    const GameObject& o = *obj;
    if (o.destroyed() || !o.activeInHierarchy()) continue;
    if (auto* s = o.GetComponent<SpriteRenderer>(); s && s->enabled()) check(o, SpriteRect(e, o));
    if (auto* g = o.GetComponent<Graphic>(); g && g->enabled() && o.rect()) check(o, UiRect(o));
  }
  return out;
}

// Top to bottom without overlap: the header, the tray, the tiles left on the board, the bar.
void ExpectBands(Engine& e) {
  const Rect header = UiRect(*e.FindObject("Header"));
  const Rect tray = SpriteRect(e, *e.FindObject("Tray"));
  float barTop = static_cast<float>(e.screenHeight());
  for (const char* name : {"PiggyBank", "UndoButton", "HintButton", "ShuffleButton"})
    barTop = std::min(barTop, UiRect(*e.FindObject(name)).min.y);
  EXPECT_LE(header.max.y, tray.min.y) << "the tray sits below the header";
  ASSERT_NE(e.Service<LevelScript>(), nullptr);
  for (const TileUnit& u : e.Service<LevelScript>()->tileUnits) {
    if (u.tileState == TileState::InTray || u.tileState == TileState::Removed) continue;
    const Rect r = SpriteRect(e, *u.tile);
    EXPECT_GE(r.min.y, tray.max.y) << u.tile->name() << " lies below the tray";
    EXPECT_LE(r.max.y, barTop) << u.tile->name() << " lies above the bottom bar";
  }
}

TEST(ScreenFitTest, PlayScreenLiesInsideEveryPortraitShape) {
  const Screen screens[] = {{1080, 1920, "9:16"}, {540, 1200, "9:20"}, {540, 1320, "9:22"},
                            {900, 1200, "3:4"},   {360, 1400, "9:35"}, {1440, 1920, "3:4 large"}};
  // The first level, a middling one and the biggest board, with a tile in the tray.
  const int levels[] = {1, 120, 200};
  const std::string dir = std::string(KELVO_TEST_TMP) + "/screen_fit";
  std::filesystem::create_directories(dir);
  for (const Screen& s : screens)
    for (int level : levels) {
      const std::string label = "level " + std::to_string(level) + " at " + std::to_string(s.w) +
                                "x" + std::to_string(s.h) + " (" + s.shape + ")";
      SCOPED_TRACE(label);
      BotOptions o;
      o.level = level;
      o.unlocked = level;
      o.width = s.w, o.height = s.h;
      o.script = "wait:1.5,tap:0,wait:1";
      o.screenshot = dir + "/level" + std::to_string(level) + "_" + std::to_string(s.w) + "x" +
                     std::to_string(s.h) + ".png";
      std::ostringstream out;
      Bot bot(o, out);
      ASSERT_EQ(bot.Run(), 0) << out.str();
      for (const std::string& what : Outside(bot.app().engine())) ADD_FAILURE() << what;
      ExpectBands(bot.app().engine());

      // The screenshot has the screen's size, and the header is seen whole: the pause button
      // at its left end and the third star at its right one.
      auto image = LoadPng(o.screenshot);
      ASSERT_TRUE(image);
      EXPECT_EQ(image->width, s.w);
      EXPECT_EQ(image->height, s.h);
      for (const char* name : {"PauseButton", "Star3", "LevelText", "ShuffleButton", "PiggyBank"}) {
        GameObject* part = bot.app().engine().FindObject(name);
        ASSERT_NE(part, nullptr) << name;
        EXPECT_TRUE(part->activeInHierarchy()) << name;
      }
    }
}

// Buttons that reach past the window's edge, with where they lie.
std::vector<std::string> ButtonsOutside(const Engine& e) {
  const float w = static_cast<float>(e.screenWidth()), h = static_cast<float>(e.screenHeight());
  std::vector<std::string> out;
  for (const auto& o : e.objects()) {
    if (o->destroyed() || !o->activeInHierarchy() || !o->GetComponent<Button>()) continue;
    const Rect r = UiRect(*o);
    if (r.min.x < -0.5f || r.min.y < -0.5f || r.max.x > w + 0.5f || r.max.y > h + 0.5f) {
      std::ostringstream s;
      s << o->name() << " at (" << r.min.x << ", " << r.min.y << ")-(" << r.max.x << ", " << r.max.y
        << ")";
      out.push_back(s.str());
    }
  }
  return out;
}

// A window dragged from a landscape screen's full size down to a small one and back: every
// screen lays itself out again for each size, in a level too, and no button leaves the window.
TEST(ScreenFitTest, EveryButtonStaysInsideTheWindowAfterResizes) {
  struct Case {
    const char* what;
    bool menu;
    const char* script;  // brings the screen up
  };
  const Case cases[] = {
      {"the main screen", true, "wait:1.5"},
      {"the level map", true, "press:LevelsButton,wait:2.5"},
      {"the settings", true, "press:SettingsButton,wait:1.5"},
      {"a level", false, "wait:1.5,tap:0,wait:1"},
      {"the pause panel", false, "wait:1.5,press:PauseButton,wait:1.5"},
  };
  const std::pair<int, int> sizes[] = {{1920, 1080}, {540, 700},   {1366, 768},
                                       {432, 768},   {1080, 1920}, {540, 700}};
  for (const Case& c : cases) {
    BotOptions o;
    o.menu = c.menu;
    o.level = 1;
    o.width = 1920, o.height = 1080;  // started maximised on a landscape screen
    o.script = c.script;
    std::ostringstream out;
    Bot bot(o, out);
    ASSERT_EQ(bot.Run(), 0) << out.str();
    for (auto [w, h] : sizes) {
      const std::string size = std::to_string(w) + "x" + std::to_string(h);
      SCOPED_TRACE(std::string(c.what) + " resized to " + size);
      ASSERT_TRUE(bot.RunScript("resize:" + size + ",wait:0.5"));
      Engine& e = bot.app().engine();
      ASSERT_EQ(e.screenWidth(), w);
      for (const std::string& what : ButtonsOutside(e)) ADD_FAILURE() << what;
      if (!c.menu && !e.FindObject("PausePanel")) ExpectBands(e);
    }
  }
}

}  // namespace
}  // namespace kelvo
