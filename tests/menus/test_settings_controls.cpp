// The settings panel's sliders through the real pointer and key paths: a drag, a tap on the
// track, the arrows on a focused slider and the shortcut buttons; and what reaches the disk
// and the tiles when the panel is hidden, and only then.
#include "menus/animation_speed_slider_script.h"
#include "menus/map_fixture.h"
#include "platform/services/prefs.h"
#include "platform/ui/focus.h"

namespace kelvo::testing {
namespace {

constexpr const char* kTileScaleKey = "t_zumai_tile_scale_size";
constexpr const char* kSpeedKey = "t_zumai_animation_speed";

class SettingsTest : public MapTest {
 protected:
  void OpenSettings() {
    hub().OpenPanel.Raise(PanelType::Settings);
    engine.StepSeconds(1);
  }
  void CloseSettings() {
    TapUi(Named("CloseButton"));
    engine.StepSeconds(1);
  }
  Slider& SliderNamed(std::string_view name) { return *Named(name).GetComponent<Slider>(); }
  Vec2 OnTrack(std::string_view name, float fraction) {
    UiPlacement place;
    EXPECT_TRUE(PlaceUi(Named(name), place));
    const Rect r = place.ScreenRect();
    return {r.min.x + r.Width() * fraction, r.Center().y};
  }
  // A finger from the handle to that share of the track, in small moves.
  void DragTo(std::string_view name, float fraction) {
    const float from = SliderNamed(name).normalizedValue();
    engine.input().PointerDown(OnTrack(name, from));
    engine.Step();
    for (int i = 1; i <= 6; ++i) {
      engine.input().PointerMove(OnTrack(name, from + (fraction - from) * i / 6));
      engine.Step();
    }
    engine.input().PointerUp(OnTrack(name, fraction));
    engine.Step();
  }
  void TapTrack(std::string_view name, float fraction) {
    engine.input().Tap(OnTrack(name, fraction));
    engine.Step();
  }
  void PressKey(Key k) {
    engine.input().KeyDown(k);
    engine.Step();
  }
  // Tabs until the ring stands on this object.
  void FocusOn(std::string_view name) {
    auto* nav = Find<FocusNavigator>();
    ASSERT_NE(nav, nullptr);
    for (int i = 0; i < 60; ++i) {
      PressKey(Key::Tab);
      if (nav->focused() && nav->focused()->name() == name) return;
    }
    FAIL() << "Tab never reaches " << name;
  }
  // The preference store, which keeps what it is given until the app ends.
  static Prefs& Store() { return Prefs::Instance(); }
  std::string SpeedText() { return Named("SpeedText").GetComponent<Text>()->text; }
};

TEST_F(SettingsTest, SpeedSliderFollowsDragTapKeysAndShortcuts) {
  struct Case {
    const char* how;
    std::function<void()> act;
    float speed;
    const char* text;
  };
  const Case cases[] = {
      {"drag to a quarter (2X)", [this] { DragTo("SpeedSlider", 0.25f); }, 0.5f, "2.00X"},
      {"tap at the track's end (5X)", [this] { TapTrack("SpeedSlider", 1); }, 0.2f, "5.00X"},
      {"Right twice on the focused slider (1.40X)",
       [this] {
         FocusOn("SpeedSlider");
         PressKey(Key::Right);
         PressKey(Key::Right);
       },
       1 / 1.4f, "1.40X"},
      {"Left at the start stays (1X)",
       [this] {
         FocusOn("SpeedSlider");
         PressKey(Key::Left);
       },
       1, "1.00X"},
      {"5X shortcut", [this] { TapUi(Named("Speed5X")); }, 0.2f, "5.00X"},
  };
  LoadMainScreen(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    settings().animationSpeed = 1;
    OpenSettings();
    ASSERT_EQ(SpeedText(), "1.00X");
    c.act();
    EXPECT_NEAR(settings().animationSpeed, c.speed, 1e-4);
    EXPECT_EQ(SpeedText(), c.text);
    CloseSettings();
  }
}

TEST_F(SettingsTest, SlidersStoreOnlyWhenThePanelHides) {
  LoadMainScreen(3);
  int rescales = 0;
  hub().TileScaleChanged.Add([&] { ++rescales; });

  // Shown and hidden untouched: the tiles keep their size and nothing of it is stored.
  OpenSettings();
  CloseSettings();
  EXPECT_EQ(rescales, 0);
  EXPECT_FALSE(Store().HasKey(kTileScaleKey));

  OpenSettings();
  DragTo("TileSizeSlider", 1);
  DragTo("SpeedSlider", 0.25f);
  EXPECT_FLOAT_EQ(settings().tileScaleSize, 0.4f) << "the live value follows the drag";
  EXPECT_EQ(rescales, 0) << "tiles follow only when the panel hides";
  EXPECT_FALSE(Store().HasKey(kTileScaleKey));
  EXPECT_NE(Store().GetFloat(kSpeedKey, 1), 0.5f);

  CloseSettings();
  EXPECT_EQ(rescales, 1);
  EXPECT_FLOAT_EQ(Store().GetFloat(kTileScaleKey), 0.4f);
  EXPECT_FLOAT_EQ(Store().GetFloat(kSpeedKey), 0.5f);
}

TEST_F(SettingsTest, TileSizeShortcutsSetTheEndsOfTheRange) {
  LoadMainScreen(3);
  OpenSettings();
  TapUi(Named("TileSizeMax"));
  EXPECT_FLOAT_EQ(settings().tileScaleSize, 0.4f);
  EXPECT_FLOAT_EQ(SliderNamed("TileSizeSlider").normalizedValue(), 1);
  TapUi(Named("TileSizeMin"));
  EXPECT_FLOAT_EQ(settings().tileScaleSize, 0.35f);
  EXPECT_FLOAT_EQ(SliderNamed("TileSizeSlider").normalizedValue(), 0);
}

}  // namespace
}  // namespace kelvo::testing
