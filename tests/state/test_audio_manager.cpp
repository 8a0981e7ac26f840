// Sounds by name, the music player, and the on/off switches.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "app/managers.h"
#include "platform/services/audio.h"
#include "platform/ui/ui_builder.h"
#include "platform/ui/ui_template.h"
#include "state/audio_manager.h"
#include "state/game_manager.h"
#include "state/parts.h"
#include "state/setting_switch.h"

namespace kelvo {
namespace {

// Runs the audio manager in a small engine of two scenes and checks it through the device's play
// log, the list of sounds started, rather than by listening.
class AudioManagerTest : public ::testing::Test {
 protected:
  Engine engine;
  bool musicAtStart = true;

  void SetUp() override { AudioDevice::Init(true); }
  void TearDown() override { AudioDevice::Shutdown(); }

  void Boot() {
    engine.SetSceneList({{"Menu",
                          [this](Engine& e) {
                            e.CreateObject("GM").AddComponent<GameManager>();
                            AddManager<AudioManager>(e, "Audio");
                          }},
                         {"UI", nullptr}});
    engine.LoadScene(0);
    engine.ApplyPendingLoads();
    // Has to come between building the scene and the first step: the managers exist by now, but
    // the music has not been started yet, so it starts or waits by this value.
    settings().music = musicAtStart;  // as if loaded from the store
    engine.Step();
  }
  std::vector<std::string> Log() { return AudioDevice::Instance().PlayLog(); }
  PlayerSettings& settings() { return *engine.Service<PlayerSettings>(); }

  // A press of a button with the sound's action, made as the design data makes it.
  void Press(std::string_view action) {
    // Looks the action up by name and attaches it to a new button, so the click goes through the
    // same action table as the game's own buttons.
    GameObject& o = engine.CreateObject("Switch");
    AddActionButton(o, *FindAction(SoundActions(), action));
    o.GetComponent<Button>()->Click();
  }
};

TEST_F(AudioManagerTest, PlaysByNameOnlyWithSoundOnAndStartsMusic) {
  Boot();
  // Booting starts the music, so tests that count sounds clear the log first.
  EXPECT_EQ(Log(), std::vector<std::string>{"music"});
  AudioDevice::Instance().ClearPlayLog();
  engine.Service<AudioManager>()->PlayAudio(SoundEnum::tile);
  engine.Service<AudioManager>()->PlayAudio(SoundEnum::tile);  // restarts its own player
  engine.Service<AudioManager>()->PlayAudio(SoundEnum::star);
  // A sound started again while its player exists is logged again, so "tile" stands there twice.
  EXPECT_EQ(Log(), (std::vector<std::string>{"tile", "tile", "star"}));
  settings().sound = false;
  engine.Service<AudioManager>()->PlayAudio(SoundEnum::win);
  // Still the three from before: the win sound was not added.
  EXPECT_EQ(Log().size(), 3u) << "sound off: nothing plays";
  EXPECT_TRUE(engine.Service<AudioManager>()->music->IsPlaying())
      << "the music does not follow the sound setting";
}

TEST_F(AudioManagerTest, MusicStopsAndStartsAtOnceWhateverTurnsTheSetting) {
  Boot();
  auto& musicSwitch = engine.CreateObject("MusicSwitch").AddComponent<SettingSwitch>();
  musicSwitch.buttonType = ButtonType::Music;

  // Three ways to the same setting. Only the button makes a sound of its own, and it is heard
  // because the sound setting stays on throughout.
  const struct {
    const char* what;
    std::function<void()> turn;
    std::vector<std::string> heardWhenTurnedOff;  // the click of a button, heard while sound is on
  } ways[] = {
      {"the settings switch", [&] { musicSwitch.OnFlipButtonClick(); }, {}},
      {"the music button", [this] { Press("music"); }, {"button"}},
      {"the setting itself", [this] { settings().ChangeMusic(); }, {}},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    ASSERT_TRUE(engine.Service<AudioManager>()->MusicPlaying());
    AudioDevice::Instance().ClearPlayLog();
    way.turn();
    EXPECT_FALSE(settings().music);
    // Checked without an engine step in between, so the manager must react to the change itself
    // and not at the next update.
    EXPECT_FALSE(engine.Service<AudioManager>()->MusicPlaying()) << "stopped at the switch";
    EXPECT_EQ(Log(), way.heardWhenTurnedOff);
    AudioDevice::Instance().ClearPlayLog();
    way.turn();
    EXPECT_TRUE(settings().music);
    EXPECT_TRUE(engine.Service<AudioManager>()->MusicPlaying()) << "started at the switch";
    const auto log = Log();
    // Counts "music" alone, because the button's way puts its click in the log as well.
    EXPECT_EQ(std::count(log.begin(), log.end(), "music"), 1) << "started once, from the top";
  }
  // The sound setting never touches the music.
  settings().ChangeSound();

  // The sound setting has just been switched off and the music goes on.
  EXPECT_TRUE(engine.Service<AudioManager>()->MusicPlaying());
}

TEST_F(AudioManagerTest, MusicOffAtStartWaitsAndTheSoundButtonClicksOnlyWhileOn) {
  // Boot() copies this into the settings, so it has to be set first.
  musicAtStart = false;
  Boot();
  EXPECT_TRUE(Log().empty()) << "music off at start: the player exists but waits";
  ASSERT_NE(engine.Service<AudioManager>()->music, nullptr);
  EXPECT_FALSE(engine.Service<AudioManager>()->MusicPlaying());
  Press("music");
  EXPECT_TRUE(settings().music);
  // The click is logged before the music, so the button sounds first and changes the setting after
  // that.
  EXPECT_EQ(Log(), (std::vector<std::string>{"button", "music"}));

  AudioDevice::Instance().ClearPlayLog();
  Press("sound");  // heard: sound was on while switching off
  Press("sound");  // not heard: sound was off while switching on
  // Two presses but one click in the log: whether a press is heard depends on the setting before
  // it changes.
  EXPECT_EQ(Log(), std::vector<std::string>{"button"});
  EXPECT_TRUE(settings().sound);
}

TEST_F(AudioManagerTest, OnlyClickingButtonsAreHeardAndOnlyWhileTheSoundsExist) {
  Boot();
  AudioDevice::Instance().ClearPlayLog();
  GameObject& o = engine.CreateObject("Buttons");
  Button& silent = EnsureButton(engine.CreateObject("Silent"));
  Button& clicking = ClickingButton(o);
  std::vector<std::string> order;
  // Takes a copy of the log at the moment the handler runs. That it already holds "button" shows
  // that the click sound comes first.
  clicking.onClick.Add([&] { order = Log(); });
  silent.Click();
  clicking.Click();
  EXPECT_EQ(Log(), std::vector<std::string>{"button"});
  EXPECT_EQ(order, std::vector<std::string>{"button"}) << "heard before its handler runs";
  // The object is gone after the next step, and with it the service, while the clicking button
  // lives on.
  engine.Destroy(&engine.Service<AudioManager>()->gameObject());
  engine.Step();
  ASSERT_EQ(engine.Service<AudioManager>(), nullptr);
  clicking.Click();  // the sounds are gone: silent, and nothing dangles
  // The one click from before the sounds were destroyed; the last press added nothing.
  EXPECT_EQ(Log().size(), 1u);
}

TEST_F(AudioManagerTest, SwitchesFollowTheirSettingAndTheTheme) {
  Boot();
  const Theme& theme = *engine.Service<Theme>();
  struct Switch {
    SettingSwitch* script;
    GameObject* knob;
  };
  // Builds a switch by hand: the off point at x = -50, the on point at 50 and the knob at 0
  // between them. The script's references are all filled in before the batch ends.
  auto make = [&](ButtonType type) {
    engine.BeginBatch();
    GameObject& canvas = CreateCanvas(engine, "Canvas", 0);
    GameObject& root = CreateUi(engine, "Switch", canvas, {0.5f, 0.5f}, {0, 0}, {200, 100});
    GameObject& off = CreateUi(engine, "Off", root, {0.5f, 0.5f}, {-50, 0}, {10, 10});
    GameObject& on = CreateUi(engine, "On", root, {0.5f, 0.5f}, {50, 0}, {10, 10});
    GameObject& knob = CreateUi(engine, "Knob", root, {0.5f, 0.5f}, {0, 0}, {80, 80});
    auto& s = root.AddComponent<SettingSwitch>();
    s.buttonType = type;
    s.offPoint = &off;
    s.onPoint = &on;
    s.topDot = &knob;
    s.topDotImage = &AddImage(knob, {});
    s.backDotImage = &AddImage(root, {});
    s.borderImage = &AddImage(off, {});
    engine.EndBatch();
    return Switch{&s, &knob};
  };
  Switch soundSwitch = make(ButtonType::Sound);
  Switch musicSwitch = make(ButtonType::Music);
  engine.Step();
  // Both settings are on after booting, so the step moves both knobs from 0 to the on point.
  EXPECT_EQ(soundSwitch.knob->rect()->anchoredPosition.x, 50);
  EXPECT_EQ(musicSwitch.knob->rect()->anchoredPosition.x, 50);

  // 7 is neither of the two points, so if the music switch were to place its knob again it would
  // show as 50.
  musicSwitch.knob->rect()->anchoredPosition.x = 7;  // so we can see it is left alone
  soundSwitch.script->OnFlipButtonClick();
  EXPECT_FALSE(settings().sound);
  EXPECT_EQ(soundSwitch.knob->rect()->anchoredPosition.x, -50);
  EXPECT_EQ(musicSwitch.knob->rect()->anchoredPosition.x, 7) << "the music switch only recolours";
  // The track's colour tells the state: the sound is off now and the music still on, so the two
  // switches differ under the same theme.
  EXPECT_EQ(soundSwitch.script->backDotImage->color, theme.Light()) << "off track";
  EXPECT_EQ(musicSwitch.script->backDotImage->color, theme.Medium()) << "on track";

  settings().ChangeTheme(static_cast<int>(UIColor::Dark));
  // The colours are compared right after the theme changes, without a step, so the switches must
  // follow the change itself. The sound switch is still off and the music switch on, which gives
  // their tracks different dark colours too.
  EXPECT_EQ(soundSwitch.script->topDotImage->color, theme.DarkScreen());
  EXPECT_EQ(soundSwitch.script->backDotImage->color, theme.DarkCard());
  EXPECT_EQ(musicSwitch.script->backDotImage->color, theme.DarkInk());
}

}  // namespace
}  // namespace kelvo
