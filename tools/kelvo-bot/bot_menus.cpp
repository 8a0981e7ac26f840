// The bot on the main screen and in the menus: opening panels, the level map, sliders, keys,
// and what the trace shows of the settings, the map, the icon packs and the tutorial.
#include <nlohmann/json.hpp>
#include <ostream>

#include "app/game_app.h"
#include "board/level_script.h"
#include "bot.h"
#include "menus/icon_pack_card.h"
#include "menus/level_original.h"
#include "menus/level_panel_script.h"
#include "menus/video_panel.h"
#include "menus/video_renderer_script.h"
#include "online/api_manager.h"
#include "platform/core/random.h"
#include "platform/ui/ui.h"
#include "state/audio_manager.h"
#include "state/player_settings.h"
#include "state/progress.h"

namespace kelvo {

using nlohmann::json;

namespace {
// The live component of this type that is shown, or null.
template <class T>
T* Shown(Engine& e) {
  // Returns the first match, unlike the button searches, which keep the last one made.
  for (const auto& o : e.objects())
    if (!o->destroyed() && o->activeInHierarchy())
      if (T* c = o->GetComponent<T>()) return c;
  return nullptr;
}

bool KeyNamed(const std::string& name, Key& key) {
  const std::pair<const char*, Key> keys[] = {
      {"Up", Key::Up},         {"Down", Key::Down},
      {"Left", Key::Left},     {"Right", Key::Right},
      {"Tab", Key::Tab},       {"BackTab", Key::BackTab},
      {"Enter", Key::Enter},   {"Space", Key::Space},
      {"Back", Key::Back},     {"Backspace", Key::Backspace},
      {"Delete", Key::Delete}, {"Home", Key::Home},
      {"End", Key::End},       {"Paste", Key::Paste},
  };
  // The match is exact, including case. When nothing matches, key is left as it was, so the caller
  // must test the result first.
  for (auto& [n, k] : keys)
    if (name == n) return key = k, true;
  return false;
}
}  // namespace

int Bot::RunMenu() {
  Engine& e = app_->engine();
  // Parsed before any frame runs, so a bad script ends with exit code 2 and the game untouched. An
  // action that fails later only prints its error and does not change the exit code.
  auto actions = ParseBotScript(options_.script);
  if (!actions) {
    out_ << json{{"error", actions.Error()}}.dump() << '\n';
    return 2;
  }
  // Seeded before the first step, so that random draws made in that frame already follow the seed.
  Random::Seed(options_.seed);
  // Coins, level and referrals are set before the first step too, so that frame already sees them.
  if (Progress* progress = app_->engine().Service<Progress>()) {
    if (options_.coins) progress->coins = *options_.coins;
    if (options_.unlocked) progress->currentLevel = *options_.unlocked;
  }
  if (ApiManager* api = app_->engine().Service<ApiManager>(); api && options_.referred)
    api->user.referredTo = *options_.referred;
  e.Step();
  // Until it is answered, each start asks for ad consent over everything.
  const char* answer = options_.consent == BotOptions::Consent::Accept    ? "AcceptButton"
                       : options_.consent == BotOptions::Consent::Decline ? "DeclineButton"
                                                                          : nullptr;
  // With Consent::Ask the answer is null and the panel is left for the script. Nothing is tapped
  // either when no such button exists.
  if (GameObject* button = answer ? e.FindObject(answer) : nullptr) {
    e.StepSeconds(1);
    TapUi(*button);
  }
  e.StepSeconds(0.5f);
  // Drops what the start and the consent answer recorded, so the lists begin with the script's own
  // actions.
  opened_.clear();
  analytics_.clear();
  for (const auto& a : *actions) {
    Perform(a);
    if (options_.trace) Trace(a);
  }
  if (!options_.screenshot.empty() && !app_->host().Screenshot(e, options_.screenshot)) {
    out_ << json{{"error", "cannot write " + options_.screenshot}}.dump() << '\n';
    return 1;
  }
  return 0;
}

void Bot::PickLevel(int level) {
  Engine& e = app_->engine();
  const int chapter = LevelPanelScript::ChapterOf(level);
  // Each round turns at most one page. The map is looked up afresh every time, since the tap may
  // have closed it.
  for (int tries = 0; tries < 100; ++tries) {
    LevelPanelScript* map = Shown<LevelPanelScript>(e);
    if (!map) break;
    if (map->currentChapter == chapter) {
      // A chapter has 40 buttons, numbered from 1 with two digits. Level 85 in chapter 3 gives 85
      // - 80 = 5, so "LevelButton05".
      const int k = level - 40 * (chapter - 1);
      const std::string name = std::string("LevelButton") + (k < 10 ? "0" : "") + std::to_string(k);
      // The buttons grow in one after another: wait until this one has.
      for (int f = 0; f < 180; ++f) {
        GameObject* b = FindNamedButton(name);
        if (b && b->transform().localScale().x >= 0.99f && !e.tweens().IsTweening(b)) break;
        e.Step();
      }
      PressNamed(name);
      return;
    }
    const int before = map->currentChapter;
    GameObject* arrow = FindNamedButton(before < chapter ? "ChapterRight" : "ChapterLeft");
    // TapUi runs one frame, and the chapter must have changed by the end of it, or the search
    // gives up.
    if (!arrow || !TapUi(*arrow) || map->currentChapter == before) break;  // no such chapter
  }
  // Also reached when no level map is open.
  out_ << json{{"error", "level " + std::to_string(level) + " is not on the map"}}.dump() << '\n';
  e.Step();
}

void Bot::Drag(const std::string& name, float fraction) {
  Engine& e = app_->engine();
  Slider* slider = nullptr;
  for (const auto& o : e.objects())
    if (!o->destroyed() && o->activeInHierarchy() && o->name() == name)
      if (auto* s = o->GetComponent<Slider>()) slider = s;
  UiPlacement place;
  if (!slider || !PlaceUi(slider->gameObject(), place)) {
    out_ << json{{"error", "no visible slider \"" + name + "\""}}.dump() << '\n';
    e.Step();
    return;
  }
  const Rect r = place.ScreenRect();
  // Maps 0..1 to a point along the middle of the slider's rectangle: with a left edge of 100 and a
  // width of 400, 0.5 gives x = 300.
  auto at = [&](float t) { return Vec2{r.min.x + r.Width() * t, r.Center().y}; };
  // From the handle, in small moves, as a finger drags.
  const float from = slider->normalizedValue();
  e.input().PointerDown(at(from));
  e.Step();
  constexpr int kMoves = 8;
  for (int i = 1; i <= kMoves; ++i) {
    // From 0.2 to 1.0 the pointer goes to 0.3, 0.4 and so on up to 1.0. The product is a float
    // before the division, so nothing is cut to a whole number.
    e.input().PointerMove(at(from + (fraction - from) * i / kMoves));
    e.Step();
  }
  e.input().PointerUp(at(fraction));
  e.Step();
}

void Bot::PressKey(const std::string& name) {
  // Has no value until KeyNamed returns true, so only the else branch may use it.
  Key key;
  if (!KeyNamed(name, key)) {
    out_ << json{{"error", "no key \"" + name + "\""}}.dump() << '\n';
  } else {
    app_->engine().input().KeyDown(key);
  }
  app_->engine().Step();
}

void Bot::TypeText(const std::string& text) {
  Engine& e = app_->engine();
  // i moves on by n at the end of the body, so the loop always starts at a new character.
  for (std::size_t i = 0; i < text.size();) {
    // Continuation bytes have the top bits 10. In "é", the bytes C3 A9, A9 & C0 is 80, so n
    // becomes 2 and both bytes go out in one event.
    std::size_t n = 1;  // the whole UTF-8 sequence of one character
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    e.input().TextInput(text.substr(i, n));
    e.Step();
    i += n;
  }
}

void Bot::PlayOut() {
  LevelScript* level = PlayedLevel();
  for (int n = 0; n < options_.maxActions && level && level->gamePlaying; ++n) {
    const BotAction a = ChooseAction();
    // An empty name means that the strategy has nothing to do. "play" would enter this method
    // again through Perform.
    if (a.name.empty() || a.name == "play") break;
    Perform(a);
    // Lets extra game time pass after a quick erase, so the next choice is made on the later
    // board.
    if (a.name == "quick") app_->engine().StepSeconds(1.1f);
    // Fetched again because the action may have left the level; it is then null and the loop ends.
    level = PlayedLevel();
  }
}

void Bot::TraceMenus(json& line) const {
  Progress* progress = app_->engine().Service<Progress>();
  PlayerSettings* settings = app_->engine().Service<PlayerSettings>();
  // Without both services the line gets none of the fields below.
  if (!progress || !settings) return;
  Engine& e = app_->engine();
  line["uiColor"] = static_cast<int>(settings->uiColor);
  line["imagePack"] = progress->packsUnlocked;
  // Unlocked pictures per pack.
  const int firsts[] = {0, 50, 107, 210};
  json unlocked = json::array();
  for (int p = 0; p < 3; ++p) {
    // The loop also stops at the end of iconsUnlocked, so a shorter list gives a lower count and
    // no read past its end.
    int n = 0;
    for (int i = firsts[p];
         i < firsts[p + 1] && i < static_cast<int>(progress->iconsUnlocked.size()); ++i)
      n += progress->iconsUnlocked[i];
    unlocked.push_back(n);
  }
  line["iconsUnlocked"] = unlocked;
  line["selectedImageGroup"] = settings->selectedImageGroup;
  line["difficultyLevel"] = static_cast<int>(settings->difficultyLevel);
  line["animationSpeed"] = settings->animationSpeed;
  line["tileScaleSize"] = settings->tileScaleSize;
  line["firstTime"] = progress->firstTime;
  const AudioManager* audio = e.Service<AudioManager>();
  line["musicPlaying"] = audio && audio->MusicPlaying();
  if (auto* map = Shown<LevelPanelScript>(e)) {
    json buttons = json::array();
    std::vector<LevelOriginal*> all;
    map->gameObject().GetComponentsInChildren(all);
    // Buttons whose number lies outside 1..totalLevels are left out, as they stand for no level.
    for (LevelOriginal* b : all)
      if (b->levelNum >= 1 && b->levelNum <= progress->totalLevels)
        buttons.push_back({b->levelNum, LevelOriginal::ToString(b->state()), b->shownStars()});
    line["map"] = {{"chapter", map->currentChapter},
                   {"title", map->mainText ? map->mainText->text : ""},
                   {"name", map->chapterName ? map->chapterName->text : ""},
                   {"buttons", buttons}};
  }
  std::vector<IconPackCard*> cards;
  for (const auto& o : e.objects())
    if (!o->destroyed() && o->activeInHierarchy())
      if (auto* c = o->GetComponent<IconPackCard>()) cards.push_back(c);
  if (!cards.empty()) {
    json packs = json::array();
    // imageGroup counts from 0: it indexes packsUnlocked as it is, while the trace shows it plus
    // 1.
    for (auto* c : cards)
      packs.push_back(
          {{"pack", static_cast<int>(c->imageGroup) + 1},
           {"unlocked", progress->packsUnlocked[static_cast<std::size_t>(c->imageGroup)]},
           {"price", c->cost},
           {"title", c->titleText ? c->titleText->text : ""}});
    line["packs"] = packs;
  }
  if (auto* tutorial = Shown<VideoPanel>(e)) {
    json playing = json::array();
    std::vector<VideoRendererScript*> renderers;
    for (GameObject* card : tutorial->cards)
      if (card) card->GetComponentsInChildren(renderers);
    for (VideoRendererScript* r : renderers)
      if (r->videoPlayer && r->videoPlayer->isPlaying()) playing.push_back(r->num);
    // Written only while the tutorial panel is shown, so a missing key means that it is closed.
    line["tutorial"] = {{"page", tutorial->currentNumber},
                        {"next", tutorial->nextText ? tutorial->nextText->text : ""},
                        {"playing", playing}};
  }
}

}  // namespace kelvo
