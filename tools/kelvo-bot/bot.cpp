#include "bot.h"

#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

#include "app/game_app.h"
#include "board/level_script.h"
#include "board/tile.h"
#include "platform/collision.h"
#include "platform/files.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/sprite.h"
#include "state/game_manager.h"

namespace kelvo {

using nlohmann::json;

std::optional<std::vector<BotAction>> ParseBotScript(const std::string& script, std::string& error) {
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
    } else if (a == "--trace") {
      o.trace = true;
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
  return o;
}

Bot::Bot(BotOptions options, std::ostream& out) : options_(std::move(options)), out_(out) {
  if (!options_.dataDir.empty()) {
    SetDataFolder(options_.dataDir);
    Prefs::ResetInstance();
  }
  HostOptions host;
  host.headless = true;
  app_ = std::make_unique<GameApp>(host);
}

Bot::~Bot() = default;

void Bot::StartLevel(std::uint64_t seed) {
  Engine& e = app_->engine();
  Random::Seed(seed);
  e.LoadScene(options_.level);
  e.ApplyPendingLoads();
  e.Step();  // tiles start and run their first blocking test
  taps_ = 0;
}

void Bot::TapTile(int tile) {
  Engine& e = app_->engine();
  LevelScript* level = LevelScript::Instance;
  ++taps_;
  if (!level || tile >= static_cast<int>(level->tileUnits.size())) {
    e.Step();
    return;
  }
  // A finger lands on a visible part of the tile: the first point of a small grid over it
  // whose topmost shape is this tile.
  GameObject* obj = level->tileUnits[tile].tile;
  Collider* col = obj->GetComponent<Collider>();
  const Rect r = col->Bounds();
  Vec2 target = r.Center();
  bool found = false;
  std::vector<Collider*> hits;
  for (int iy = 0; iy < 5 && !found; ++iy) {
    for (int ix = 0; ix < 5 && !found; ++ix) {
      const Vec2 p{r.min.x + r.Width() * (0.1f + 0.2f * ix), r.min.y + r.Height() * (0.1f + 0.2f * iy)};
      hits.clear();
      e.physics().OverlapPoint(p, 0xffffffffu, hits);
      GameObject* top = nullptr;
      int topOrder = 0;
      for (auto* h : hits) {
        auto* sr = h->gameObject().GetComponent<SpriteRenderer>();
        const int order = sr ? sr->sortingOrder : 0;
        if (!top || order > topOrder || (order == topOrder && h->gameObject().id() > top->id()))
          top = &h->gameObject(), topOrder = order;
      }
      if (top == obj) target = p, found = true;
    }
  }
  if (obj->activeInHierarchy()) e.input().Tap(e.camera().WorldToScreen(target, e.screenWidth(), e.screenHeight()));
  e.Step();
}

void Bot::Perform(const BotAction& a) {
  Engine& e = app_->engine();
  if (a.name == "tap") {
    TapTile(a.tile);
  } else if (a.name == "wait") {
    e.StepSeconds(a.seconds);
  }
}

void Bot::Trace(const BotAction& a) {
  LevelScript* level = LevelScript::Instance;
  GameManager* gm = GameManager::Instance;
  json line;
  line["action"] = a.text;
  json tray = json::array(), states = json::array();
  if (level) {
    for (int t : level->inBoxItems) tray.push_back({t, level->tileUnits[t].spriteNumber});
    for (auto& u : level->tileUnits) states.push_back(ToString(u.tileState));
  }
  line["tray"] = tray;
  line["states"] = states;
  line["coins"] = gm ? gm->coins : 0;
  line["tilesMatched"] = level ? level->tilesMatched : 0;
  line["gamePlaying"] = level ? level->gamePlaying : false;
  line["isAnimating"] = level ? level->isAnimating : false;
  out_ << line.dump() << '\n';
}

PlayResult Bot::Result(std::uint64_t) const {
  PlayResult r;
  LevelScript* level = LevelScript::Instance;
  GameManager* gm = GameManager::Instance;
  r.taps = taps_;
  r.coins = gm ? gm->coins : 0;
  r.seconds = app_->engine().timeSinceLevelLoad();
  r.outcome = "playing";
  if (level && !level->gamePlaying) {
    const bool cleared = std::all_of(level->tileUnits.begin(), level->tileUnits.end(),
                                     [](const TileUnit& u) { return u.tileState == TileState::Removed; });
    r.outcome = cleared ? "won" : "lost";
  }
  return r;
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
      const int tile = ChooseTile();
      if (tile < 0) break;
      BotAction a{"tap", tile, 0, "tap:" + std::to_string(tile)};
      Perform(a);
      if (options_.pace > 0) app_->engine().StepSeconds(options_.pace);
      if (options_.trace) Trace(a);
      level = LevelScript::Instance;
    }
  }
  return Result(seed);
}

int Bot::Run() {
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
    out_ << json{{"level", options_.level}, {"seed", seed},       {"outcome", r.outcome},
                 {"taps", r.taps},          {"coins", r.coins},   {"seconds", r.seconds}}
                .dump()
         << '\n';
  }
  if (!options_.screenshot.empty() && !app_->host().Screenshot(app_->engine(), options_.screenshot)) {
    out_ << json{{"error", "cannot write " + options_.screenshot}}.dump() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace kelvo
