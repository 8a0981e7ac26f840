#include "bot.h"

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

#include "app/game_app.h"
#include "board/level_script.h"
#include "board/tile.h"
#include "online/analytics_manager.h"
#include "online/api_manager.h"
#include "platform/core/collision.h"
#include "platform/core/random.h"
#include "platform/core/sprite.h"
#include "platform/services/files.h"
#include "platform/services/notifications.h"
#include "platform/services/prefs.h"
#include "state/game_manager.h"

namespace kelvo {

using nlohmann::json;

namespace {
constexpr const char* kPlainActions[] = {"hint",    "undo",    "shuffle", "quick", "tryagain",
                                         "skip",    "restart", "next",    "home",  "back",
                                         "watchad", "closead", "online",  "play",  "share"};

bool IsPlainAction(const std::string& name) {
  for (const char* a : kPlainActions)
    if (name == a) return true;
  return false;
}

}  // namespace

std::optional<std::vector<BotAction>> ParseBotScript(const std::string& script,
                                                     std::string& error) {
  std::vector<BotAction> actions;
  std::stringstream in(script);
  std::string item;
  while (std::getline(in, item, ',')) {
    if (item.empty()) continue;
    BotAction a;
    a.text = item;
    const auto colon = item.find(':');
    a.name = item.substr(0, colon);
    const std::string arg = colon == std::string::npos ? "" : item.substr(colon + 1);
    try {
      std::size_t used = 0;
      if (a.name == "tap") {
        a.tile = std::stoi(arg, &used);
        if (used != arg.size() || a.tile < 0) throw std::invalid_argument(arg);
      } else if (a.name == "wait") {
        a.seconds = std::stof(arg, &used);
        if (used != arg.size() || a.seconds < 0) throw std::invalid_argument(arg);
      } else if (a.name == "press" || a.name == "shot" || a.name == "open" || a.name == "key" ||
                 a.name == "link" || a.name == "type") {
        if (arg.empty()) throw std::invalid_argument(arg);
      } else if (a.name == "level") {
        a.tile = std::stoi(arg, &used);
        if (used != arg.size() || a.tile < 1) throw std::invalid_argument(arg);
      } else if (a.name == "drag") {
        const auto at = arg.rfind(':');
        if (at == std::string::npos || at == 0) throw std::invalid_argument(arg);
        const std::string fraction = arg.substr(at + 1);
        a.seconds = std::stof(fraction, &used);
        if (used != fraction.size() || a.seconds < 0 || a.seconds > 1)
          throw std::invalid_argument(arg);
      } else if (IsPlainAction(a.name)) {
        if (!arg.empty()) throw std::invalid_argument(arg);
      } else {
        error = "unknown action \"" + item + "\"";
        return std::nullopt;
      }
    } catch (const std::exception&) {
      error = "bad argument in \"" + item + "\"";
      return std::nullopt;
    }
    actions.push_back(a);
  }
  return actions;
}

std::optional<BotOptions> ParseBotArgs(const std::vector<std::string>& args, std::string& error) {
  BotOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return std::nullopt;
      }
      return args[++i];
    };
    auto number = [&](auto& out) {
      auto v = value();
      if (!v) return false;
      try {
        std::size_t used = 0;
        const long long n = std::stoll(*v, &used);
        if (used != v->size() || n < 0) throw std::invalid_argument(*v);
        out = static_cast<std::remove_reference_t<decltype(out)>>(n);
        return true;
      } catch (const std::exception&) {
        error = a + " needs a whole number, not \"" + *v + "\"";
        return false;
      }
    };
    if (a == "--level") {
      if (!number(o.level)) return std::nullopt;
    } else if (a == "--seed") {
      if (!number(o.seed)) return std::nullopt;
    } else if (a == "--plays") {
      if (!number(o.plays)) return std::nullopt;
    } else if (a == "--max-actions") {
      if (!number(o.maxActions)) return std::nullopt;
    } else if (a == "--coins" || a == "--referred" || a == "--unlocked") {
      int n = 0;
      if (!number(n)) return std::nullopt;
      (a == "--coins" ? o.coins : a == "--referred" ? o.referred : o.unlocked) = n;
    } else if (a == "--hints") {
      auto v = value();
      if (!v) return std::nullopt;
      if (*v == "risky") {
        o.hints = BotOptions::Hints::Risky;
      } else if (*v == "always") {
        o.hints = BotOptions::Hints::Always;
      } else if (*v == "never") {
        o.hints = BotOptions::Hints::Never;
      } else {
        error = "--hints is risky, always or never";
        return std::nullopt;
      }
    } else if (a == "--trace") {
      o.trace = true;
    } else if (a == "--ad-fail") {
      o.adFail = true;
    } else if (a == "--server" || a == "--ca" || a == "--services") {
      auto v = value();
      if (!v) return std::nullopt;
      (a == "--server" ? o.server : a == "--ca" ? o.caFile : o.services) = *v;
    } else if (a == "--services-fail") {
      auto v = value();
      if (!v) return std::nullopt;
      if (*v != "signin" && *v != "open" && *v != "commit") {
        error = "--services-fail is signin, open or commit";
        return std::nullopt;
      }
      o.servicesFail.push_back(*v);
    } else if (a == "--menu") {
      o.menu = true;
    } else if (a == "--size") {
      auto v = value();
      if (!v) return std::nullopt;
      int w = 0, h = 0;
      char x = 0, rest = 0;
      if (std::sscanf(v->c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || x != 'x' || w < 16 ||
          h < 16 || w > 8192 || h > 8192) {
        error = "--size is WIDTHxHEIGHT in pixels (16 to 8192), not \"" + *v + "\"";
        return std::nullopt;
      }
      o.width = w, o.height = h;
    } else if (a == "--pace") {
      auto v = value();
      if (!v) return std::nullopt;
      try {
        o.pace = std::stof(*v);
      } catch (const std::exception&) {
        error = "--pace needs seconds";
        return std::nullopt;
      }
    } else if (a == "--script" || a == "--screenshot" || a == "--data") {
      auto v = value();
      if (!v) return std::nullopt;
      (a == "--script" ? o.script : a == "--screenshot" ? o.screenshot : o.dataDir) = *v;
    } else {
      error = "unknown option " + a;
      return std::nullopt;
    }
  }
  if (o.level < 1) {
    error = "--level counts from 1";
    return std::nullopt;
  }
  if (o.unlocked && *o.unlocked < 1) {
    error = "--unlocked counts from 1";
    return std::nullopt;
  }
  return o;
}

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
  InstallNotificationBackend(MakeRecordingNotifications([this, startedAt] {
    return startedAt + (app_ ? static_cast<std::int64_t>(app_->engine().time()) : 0);
  }));
  app_ = std::make_unique<GameApp>(host);
  ApplyAdOptions();
  ApplyServicesFailures();
  Engine& e = app_->engine();
  sceneToken_ = e.sceneLoaded.Add(
      [this](int) { std::fill(std::begin(buttons_), std::end(buttons_), nullptr); });
  if (GameManager::Instance)
    panelToken_ = GameManager::Instance->OpenPanel.Add(
        [this](PanelType p) { opened_.push_back(ToString(p)); });
  if (AnalyticsManager::Instance)
    analyticsToken_ = AnalyticsManager::Instance->recorded.Add(
        [this](const std::string& line) { analytics_.push_back(line); });
}

Bot::~Bot() {
  if (GameManager::Instance) GameManager::Instance->OpenPanel.Remove(panelToken_);
  if (AnalyticsManager::Instance) AnalyticsManager::Instance->recorded.Remove(analyticsToken_);
  app_->engine().sceneLoaded.Remove(sceneToken_);
  app_.reset();
  InstallNotificationBackend(nullptr);  // its clock reads this bot's engine
}

void Bot::StartLevel(std::uint64_t seed) {
  Engine& e = app_->engine();
  CloseAdIfShown();
  Random::Seed(seed);
  if (GameManager* gm = GameManager::Instance) {
    if (options_.coins) gm->coins = *options_.coins;
    if (options_.unlocked) gm->currentLevel = *options_.unlocked;
  }
  if (options_.referred && ApiManager::Instance)
    ApiManager::Instance->user.referredTo = *options_.referred;
  opened_.clear();
  analytics_.clear();
  e.LoadScene(options_.level);
  e.ApplyPendingLoads();
  e.Step();  // tiles start and run their first blocking test
  taps_ = 0;
  hints_ = 0;
}

void Bot::Trace(const BotAction& a) {
  LevelScript* level = LevelScript::Instance;
  GameManager* gm = GameManager::Instance;
  json line;
  line["action"] = a.text;
  json tray = json::array(), states = json::array(), kinds = json::array();
  if (level) {
    for (int t : level->inBoxItems) tray.push_back({t, level->tileUnits[t].spriteNumber});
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
  line["currentLevel"] = gm ? gm->currentLevel : 0;
  line["totalScore"] = gm ? gm->totalScore : 0;
  line["coins"] = gm ? gm->coins : 0;
  line["adFor"] = gm ? ToString(gm->adFor) : "None";
  line["opened"] = opened_;
  json stack = json::array();
  if (gm)
    for (PanelType p : gm->panelTypes) stack.push_back(ToString(p));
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
  TraceAds(line);
  TraceOnline(line);
  TraceMenus(line);
  opened_.clear();
  analytics_.clear();
  out_ << line.dump() << '\n';
}

PlayResult Bot::Result() const {
  PlayResult r;
  LevelScript* level = LevelScript::Instance;
  GameManager* gm = GameManager::Instance;
  r.taps = taps_;
  r.hints = hints_;
  r.coins = gm ? gm->coins : 0;
  r.seconds = app_->engine().timeSinceLevelLoad();
  r.outcome = "playing";
  if (!level || app_->engine().activeSceneIndex() != options_.level) {
    r.outcome = "left";
  } else if (!level->gamePlaying) {
    const bool cleared =
        std::all_of(level->tileUnits.begin(), level->tileUnits.end(),
                    [](const TileUnit& u) { return u.tileState == TileState::Removed; });
    r.outcome = cleared ? "won" : "lost";
  }
  return r;
}

PlayResult Bot::Play(std::uint64_t seed, const std::function<int()>& chooseTile) {
  StartLevel(seed);
  for (int n = 0; n < options_.maxActions; ++n) {
    const LevelScript* level = LevelScript::Instance;
    if (!level || !level->gamePlaying) break;
    if (ButtonShown(HelpButton::QuickErase)) {
      Perform({"quick", -1, 0, "quick"});
      const float s = GameManager::Instance ? GameManager::Instance->animationSpeed : 1;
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
  LevelScript* level = LevelScript::Instance;
  if (options_.trace) {
    json kinds = json::array();
    if (level)
      for (auto& u : level->tileUnits) kinds.push_back(u.spriteNumber);
    out_ << json{{"level", options_.level}, {"seed", seed}, {"kinds", kinds}}.dump() << '\n';
  }
  if (!options_.script.empty()) {
    std::string error;
    auto actions = ParseBotScript(options_.script, error);
    for (const auto& a : *actions) {
      Perform(a);
      if (options_.trace) Trace(a);
    }
  } else {
    for (int n = 0; n < options_.maxActions && level && level->gamePlaying; ++n) {
      const BotAction a = ChooseAction();
      if (a.name.empty()) break;
      Perform(a);
      if (a.name == "quick") {
        // The board is cleared at once; the win follows after the erase's delay.
        const float s = GameManager::Instance ? GameManager::Instance->animationSpeed : 1;
        app_->engine().StepSeconds(s + 2 * Engine::kStep);
      }
      if (options_.pace > 0) app_->engine().StepSeconds(options_.pace);
      if (options_.trace) Trace(a);
      level = LevelScript::Instance;
    }
  }
  return Result();
}

int Bot::Run() {
  if (options_.menu) return RunMenu();
  if (options_.level >= app_->engine().sceneCount() - 1) {
    out_ << json{{"error", "no level " + std::to_string(options_.level)}}.dump() << '\n';
    return 2;
  }
  if (!options_.script.empty()) {
    std::string error;
    if (!ParseBotScript(options_.script, error)) {
      out_ << json{{"error", error}}.dump() << '\n';
      return 2;
    }
  }
  for (int k = 0; k < options_.plays; ++k) {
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
