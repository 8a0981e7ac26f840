/*
 * Plays the game in a headless GameApp and writes what happens as JSON lines. Run checks the
 * options and then plays one level with consecutive seeds, all in the same app. Each play goes
 * from StartLevel through a series of Perform calls to Result. Callbacks set up in the constructor
 * collect opened panels and analytics lines while the engine runs; Trace prints what has gathered
 * since the last trace and empties both lists. Coins and the unlocked level are set at the start
 * of a play only if the options give them.
 */
#include "bot.h"

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <ostream>

#include "app/game_app.h"
#include "board/level_script.h"
#include "board/tile.h"
#include "board/tile_cursor.h"
#include "online/analytics_manager.h"
#include "online/api_manager.h"
#include "platform/core/collision.h"
#include "platform/core/random.h"
#include "platform/core/sprite.h"
#include "platform/services/files.h"
#include "platform/services/notifications.h"
#include "platform/services/prefs.h"
#include "state/game_events.h"
#include "state/player_settings.h"
#include "state/progress.h"
#include "state/toast.h"

namespace kelvo {

using nlohmann::json;

// Null before the app is built and when no LevelScript service is registered. Callers ask again
// after an action instead of keeping the pointer, since an action can leave the level.
LevelScript* Bot::PlayedLevel() const {
  return app_ ? app_->engine().Service<LevelScript>() : nullptr;
}

// Order matters: the data folder is chosen and the old Prefs instance dropped before GameApp is
// built, so the game starts on this run's storage. The callbacks capture this, so the bot must
// stay at one address while they are registered. The notification backend is shared by the whole
// process, so two bots alive at once would disturb each other.
Bot::Bot(BotOptions options, std::ostream& out) : options_(std::move(options)), out_(out) {
  // Without --data the run keeps its data folder in memory, so it never touches the player's
  // and no disk sync is part of a play's cost.
  if (options_.dataDir.empty()) {
    SetDataFolderInMemory("/kelvo-bot-memory");
  } else {
    SetDataFolder(options_.dataDir);
  }
  // A run in memory keeps its game-services folder there too.
  if (options_.services.empty() && options_.dataDir.empty())
    options_.services = "/kelvo-bot-memory-services";
  Prefs::ResetInstance();
  HostOptions host;
  host.headless = true;
  host.width = options_.width;
  host.height = options_.height;
  ApplyOnlineOptions();
  // Reminders are counted on the game's clock from the moment the bot starts, so a trace
  // shows the same due times on every run.
  const std::int64_t startedAt = SystemUtcSeconds();
  // Installed before the app exists, so the clock answers with the bare start time until app_ is
  // set. After that whole engine seconds are added: at engine time 90.7 it reads startedAt + 90.
  InstallNotificationBackend(MakeRecordingNotifications([this, startedAt] {
    return startedAt + (app_ ? static_cast<std::int64_t>(app_->engine().time()) : 0);
  }));
  app_ = std::make_unique<GameApp>(host);
  ApplyAdOptions();
  ApplyServicesFailures();
  Engine& e = app_->engine();
  // Button pointers found in one scene must not be used in the next, so each load empties the
  // cache.
  sceneToken_ = e.sceneLoaded.Add(
      [this](int) { std::fill(std::begin(buttons_), std::end(buttons_), nullptr); });
  if (GameEvents* gameEvents = e.Service<GameEvents>())
    panelToken_ =
        gameEvents->OpenPanel.Add([this](PanelType p) { opened_.push_back(ToString(p)); });
  if (auto* analytics = e.Service<AnalyticsManager>())
    analyticsSubscription_ = analytics->recorded.Subscribe(
        [this](const std::string& line) { analytics_.push_back(line); });
}

// The handlers are removed first, while the engine and its services still exist. reset() makes
// app_ null before it destroys the app, so a clock call during teardown falls back to the start
// time.
Bot::~Bot() {
  if (GameEvents* gameEvents = app_->engine().Service<GameEvents>())
    gameEvents->OpenPanel.Remove(panelToken_);
  app_->engine().sceneLoaded.Remove(sceneToken_);
  app_.reset();
  InstallNotificationBackend(nullptr);  // its clock reads this bot's engine
}

void Bot::StartLevel(std::uint64_t seed) {
  Engine& e = app_->engine();
  CloseAdIfShown();
  // Seeded before the scene loads, so that random choices made while loading repeat for the same
  // seed.
  Random::Seed(seed);
  if (Progress* progress = app_->engine().Service<Progress>()) {
    if (options_.coins) progress->coins = *options_.coins;
    if (options_.unlocked) progress->currentLevel = *options_.unlocked;
  }
  if (ApiManager* api = app_->engine().Service<ApiManager>(); api && options_.referred)
    api->user.referredTo = *options_.referred;
  // Emptied before the load, so panels and analytics lines that the load itself causes appear in
  // the first trace.
  opened_.clear();
  analytics_.clear();
  e.LoadScene(options_.level);
  e.ApplyPendingLoads();
  e.Step();  // tiles start and run their first blocking test
  taps_ = 0;
  hints_ = 0;
  // Taken before any action, so it holds the kinds as dealt, in tile order.
  dealt_.clear();
  if (LevelScript* level = PlayedLevel())
    for (const auto& u : level->tileUnits) dealt_.push_back(u.spriteNumber);
}

void Bot::Trace(const BotAction& a) {
  LevelScript* level = PlayedLevel();
  GameEvents* gameEvents = app_->engine().Service<GameEvents>();
  Progress* progress = app_->engine().Service<Progress>();
  json line;
  line["action"] = a.text;
  json tray = json::array(), states = json::array(), kinds = json::array();
  if (level) {
    // Each tray entry pairs the tile's index with its kind: tile 3 showing sprite 7 gives [3,7].
    // The index also finds that tile in states and kinds.
    for (int t : level->trayItems) tray.push_back({t, level->tileUnits[t].spriteNumber});
    for (auto& u : level->tileUnits) {
      states.push_back(ToString(u.tileState));
      kinds.push_back(u.spriteNumber);
    }
  }
  line["tray"] = tray;
  line["states"] = states;
  line["kinds"] = kinds;
  line["tilesMatched"] = level ? level->tilesMatched : 0;
  line["gamePlaying"] = level ? level->gamePlaying : false;
  line["isAnimating"] = level ? level->isAnimating : false;
  line["score"] = level ? level->score : 0;
  line["starsGot"] = level ? level->starsGot : 0;
  line["helpUsed"] = level ? level->helpUsed : 0;
  line["extra"] = level ? level->extra : 0;
  line["gameWonReward"] = level ? level->gameWonReward : 0;
  line["currentLevel"] = gameEvents ? progress->currentLevel : 0;
  line["totalScore"] = gameEvents ? progress->totalScore : 0;
  line["coins"] = gameEvents ? progress->coins : 0;
  line["adFor"] = gameEvents ? ToString(gameEvents->adFor) : "None";
  line["opened"] = opened_;
  json stack = json::array();
  if (gameEvents)
    for (PanelType p : gameEvents->panelTypes) stack.push_back(ToString(p));
  line["panelTypes"] = stack;
  line["analytics"] = analytics_;
  line["scene"] = app_->engine().activeSceneIndex();
  json reminders = json::array();
  const NotificationBackend& notifications = CurrentNotificationBackend();
  for (const PendingNotification& p : notifications.Scheduled())
    reminders.push_back({{"title", p.notification.title},
                         {"body", p.notification.body},
                         {"dueInSeconds", p.notification.deliveryTime - notifications.Now()}});
  line["reminders"] = reminders;
  // Stays -1 when the scene has no cursor object.
  int cursor = -1;
  if (GameObject* o = app_->engine().FindObject("TileCursor"))
    if (const auto* c = o->GetComponent<TileCursor>()) cursor = c->tile();
  line["tileCursor"] = cursor;
  // The short message on screen, if any.
  line["toast"] = Toast::Showing(app_->engine());
  TraceAds(line);
  TraceOnline(line);
  TraceMenus(line);
  opened_.clear();
  analytics_.clear();
  out_ << line.dump() << '\n';
}

// The outcome is "left" if the active scene is no longer the chosen level, "playing" if the level
// still runs, as when the action limit is reached, and otherwise "won" or "lost".
PlayResult Bot::Result() const {
  PlayResult r;
  LevelScript* level = PlayedLevel();
  Progress* progress = app_->engine().Service<Progress>();
  r.taps = taps_;
  r.hints = hints_;
  r.coins = progress ? progress->coins : 0;
  r.seconds = app_->engine().timeSinceLevelLoad();
  r.dealt = dealt_;
  r.outcome = "playing";
  if (!level || app_->engine().activeSceneIndex() != options_.level) {
    r.outcome = "left";
  } else if (!level->gamePlaying) {
    // A finished level counts as won only if no tile remains on the board or in the tray; one tile
    // in another state makes it "lost".
    const bool cleared =
        std::all_of(level->tileUnits.begin(), level->tileUnits.end(),
                    [](const TileUnit& u) { return u.tileState == TileState::Removed; });
    r.outcome = cleared ? "won" : "lost";
  }
  return r;
}

// Lets the caller choose the tiles; a negative index ends the play early. Once the quick erase
// button shows, it is pressed without asking chooseTile again.
PlayResult Bot::Play(std::uint64_t seed, const std::function<int()>& chooseTile) {
  StartLevel(seed);
  for (int n = 0; n < options_.maxActions; ++n) {
    const LevelScript* level = PlayedLevel();
    if (!level || !level->gamePlaying) break;
    if (ButtonShown(HelpButton::QuickErase)) {
      Perform({"quick", -1, 0, "quick"});
      const PlayerSettings* settings = app_->engine().Service<PlayerSettings>();
      const float s = settings ? settings->animationSpeed : 1;
      // Lets the delayed win arrive before Result looks: at animation speed 1 this runs one second
      // plus two engine steps.
      app_->engine().StepSeconds(s + 2 * Engine::kStep);
      break;
    }
    const int tile = chooseTile();
    if (tile < 0) break;
    Perform({"tap", tile, 0, "tap:" + std::to_string(tile)});
  }
  return Result();
}

PlayResult Bot::Play(std::uint64_t seed) {
  StartLevel(seed);
  LevelScript* level = PlayedLevel();
  if (options_.trace) {
    json kinds = json::array();
    if (level)
      for (auto& u : level->tileUnits) kinds.push_back(u.spriteNumber);
    out_ << json{{"level", options_.level}, {"seed", seed}, {"kinds", kinds}}.dump() << '\n';
  }
  if (!options_.script.empty()) {
    // Run has already refused a script that does not parse, so the result is used here without a
    // test.
    auto actions = ParseBotScript(options_.script);
    for (const auto& a : *actions) {
      Perform(a);
      if (options_.trace) Trace(a);
    }
  } else {
    for (int n = 0; n < options_.maxActions && level && level->gamePlaying; ++n) {
      const BotAction a = ChooseAction();
      // An action without a name means there is nothing left to do.
      if (a.name.empty()) break;
      Perform(a);
      if (a.name == "quick") {
        // The board is cleared at once; the win follows after the erase's delay.
        const PlayerSettings* settings = app_->engine().Service<PlayerSettings>();
        const float s = settings ? settings->animationSpeed : 1;
        app_->engine().StepSeconds(s + 2 * Engine::kStep);
      }
      if (options_.pace > 0) app_->engine().StepSeconds(options_.pace);
      if (options_.trace) Trace(a);
      level = PlayedLevel();
    }
  }
  return Result();
}

// Returns 2 for options it cannot play, 1 if the screenshot cannot be written and 0 otherwise; a
// lost level is not an error.
int Bot::Run() {
  if (options_.menu) return RunMenu();
  // The last scene is not accepted as a level: with 6 scenes, 4 is the highest index that passes.
  if (options_.level >= app_->engine().sceneCount() - 1) {
    out_ << json{{"error", "no level " + std::to_string(options_.level)}}.dump() << '\n';
    return 2;
  }
  if (!options_.script.empty()) {
    if (auto actions = ParseBotScript(options_.script); !actions) {
      out_ << json{{"error", actions.Error()}}.dump() << '\n';
      return 2;
    }
  }
  for (int k = 0; k < options_.plays; ++k) {
    // With seed 10 and 3 plays the seeds are 10, 11 and 12; each is printed with its result, so a
    // single deal can be asked for again.
    const std::uint64_t seed = options_.seed + static_cast<std::uint64_t>(k);
    const PlayResult r = Play(seed);
    out_ << json{{"level", options_.level}, {"seed", seed},     {"outcome", r.outcome},
                 {"taps", r.taps},          {"hints", r.hints}, {"coins", r.coins},
                 {"seconds", r.seconds}}
                .dump()
         << '\n';
  }
  // What the last play sent (its backup, its analytics) gets its answer before the run ends.
  if (!options_.server.empty()) Online();
  if (!options_.screenshot.empty() &&
      !app_->host().Screenshot(app_->engine(), options_.screenshot)) {
    out_ << json{{"error", "cannot write " + options_.screenshot}}.dump() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace kelvo
