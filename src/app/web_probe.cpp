// What the browser's end-to-end test reads from the page (window.kelvoProbe): where a finger
// takes each tile and each button on the canvas, in canvas pixels, and the progress the player
// keeps. The test taps those points as a player would; nothing here changes the game but the
// unlocked level the budgets' benchmark asks for.
#include "app/web_probe.h"

#include <emscripten.h>
#include <emscripten/heap.h>

#include <nlohmann/json.hpp>

#include "board/level_script.h"
#include "board/tap_points.h"
#include "platform/core/engine.h"
#include "platform/hosts/web/web_storage.h"
#include "platform/ui/ui.h"
#include "state/progress.h"
#include "state/save_notice.h"

namespace kelvo {
namespace {
Engine* probedEngine = nullptr;
}

void ProbeEngine(Engine& engine) {
  probedEngine = &engine;
}

}  // namespace kelvo

extern "C" EMSCRIPTEN_KEEPALIVE const char* kelvo_web_probe() {
  using kelvo::Vec2;
  static std::string text;
  nlohmann::json out = nlohmann::json::object();
  kelvo::Engine* e = kelvo::probedEngine;
  if (!e) return "{}";
  out["width"] = e->screenWidth();
  out["heapBytes"] = emscripten_get_heap_size();
  out["height"] = e->screenHeight();
  if (const kelvo::Progress* progress = e->Service<kelvo::Progress>()) {
    out["coins"] = progress->coins;
    out["currentLevel"] = progress->currentLevel;
  }
  out["savesWaiting"] = kelvo::WebStorage::Waiting();
  // The save-failure notice, as the player reads it; empty while saves work.
  const kelvo::SaveNotice* notice = e->Service<kelvo::SaveNotice>();
  out["saveNotice"] = notice && notice->strip && notice->strip->activeInHierarchy() && notice->text
                          ? notice->text->text
                          : "";
  nlohmann::json tiles = nlohmann::json::array();
  if (kelvo::LevelScript* level = e->Service<kelvo::LevelScript>()) {
    for (const kelvo::TileUnit& unit : level->tileUnits) {
      if (unit.tileState != kelvo::TileState::Active || !unit.tile) continue;
      if (const std::optional<Vec2> p = kelvo::TileTapPoint(*e, *unit.tile))
        tiles.push_back({{"kind", unit.spriteNumber}, {"x", p->x}, {"y", p->y}});
    }
  }
  out["tiles"] = tiles;
  nlohmann::json buttons = nlohmann::json::array();
  for (const auto& o : e->objects()) {
    if (o->destroyed() || !o->activeInHierarchy() || !o->GetComponent<kelvo::Button>()) continue;
    if (const std::optional<Vec2> p = kelvo::UiTapPoint(*e, *o))
      buttons.push_back({{"name", o->name()}, {"x", p->x}, {"y", p->y}});
  }
  out["buttons"] = buttons;
  text = out.dump();
  return text.c_str();
}

// The level the next Play opens, as the bot's --unlocked sets it: the budgets' 300-tile board.
extern "C" EMSCRIPTEN_KEEPALIVE void kelvo_web_unlock(int level) {
  kelvo::Progress* progress =
      kelvo::probedEngine ? kelvo::probedEngine->Service<kelvo::Progress>() : nullptr;
  if (progress) progress->currentLevel = level;
}
