// What the bot's actions do: taps on tiles and on the level's buttons through the real input
// path, and the panel buttons' clicks.
#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>

#include "app/game_app.h"
#include "board/level_actions.h"
#include "board/level_script.h"
#include "board/tap_points.h"
#include "board/tile.h"
#include "bot.h"
#include "menus/menu_actions.h"
#include "menus/panel_stack_entry.h"
#include "platform/core/collision.h"
#include "platform/core/sprite.h"
#include "platform/services/deep_links.h"
#include "platform/ui/input_field.h"
#include "platform/ui/ui.h"
#include "state/game_events.h"

namespace kelvo {

// Turns script or strategy actions into input events for the running game, then steps the engine
// so that the game handles them. Perform picks a branch by action name: tile taps go through
// TapTile, the level's help buttons through PressButton, and panel buttons through PressPanelOr,
// which falls back to a click on a temporary button. CanTap and TapTile share aim_, so a tile
// tested and tapped in one frame has its point worked out once. TapUi is the common last step for
// buttons: it taps and runs a frame, or does neither and returns false.
bool Bot::CanTap(int tile) const {
  const LevelScript* level = PlayedLevel();
  if (!level || tile < 0 || tile >= static_cast<int>(level->tileUnits.size())) return false;
  // Kept for the tap that usually follows in the same frame.
  aim_ = {tile, app_->engine().frameCount(),
          TileTapPoint(app_->engine(), *level->tileUnits[tile].tile)};
  return aim_.point.has_value();
}

void Bot::TapTile(int tile) {
  Engine& e = app_->engine();
  LevelScript* level = PlayedLevel();
  // Counted before any test, so a tap that finds no level or no such tile still counts, and a
  // frame still runs for it.
  ++taps_;
  if (!level || tile >= static_cast<int>(level->tileUnits.size())) {
    e.Step();
    return;
  }
  // A finger lands on a visible part of the tile, else at its centre (a tile hidden entirely:
  // the tap lands on whatever lies there).
  GameObject* obj = level->tileUnits[tile].tile;
  // The remembered aim holds only for the same tile in the same frame, because a step may move or
  // cover tiles. A remembered "no point" is reused too and leads to the centre below.
  std::optional<Vec2> px =
      aim_.tile == tile && aim_.frame == e.frameCount() ? aim_.point : TileTapPoint(e, *obj);
  if (!px)
    px = e.camera().WorldToScreen(obj->GetComponent<Collider>()->Bounds().Center(), e.screenWidth(),
                                  e.screenHeight());
  // An inactive tile gets no tap, but the frame below still runs.
  if (obj->activeInHierarchy()) e.input().Tap(*px);
  e.Step();
}

GameObject* Bot::FindButton(HelpButton which) {
  // A reference into buttons_, so each assignment to it updates the cache. A destroyed button is
  // dropped and searched for again.
  GameObject*& cached = buttons_[static_cast<int>(which)];
  if (cached && !cached->destroyed()) return cached;
  cached = nullptr;
  // Indexed by HelpButton, so the order must match the enum: Shuffle is 2 and gives "shuffle".
  static constexpr std::string_view kActions[] = {"hint", "undo", "shuffle", "quickErase"};
  // Hidden buttons are found as well, which is why ButtonShown tests activeInHierarchy itself.
  for (const auto& o : app_->engine().objects()) {
    if (o->destroyed()) continue;
    const auto* button = o->GetComponent<ActionButton>();
    if (button && button->action && button->action->name == kActions[static_cast<int>(which)])
      return cached = o.get();
  }
  return nullptr;
}

bool Bot::ButtonShown(HelpButton which) {
  GameObject* b = FindButton(which);
  return b && b->activeInHierarchy();
}

bool Bot::PressButton(HelpButton which) {
  Engine& e = app_->engine();
  GameObject* button = FindButton(which);
  UiPlacement place;
  // False is returned only here, when the button does not exist or has no placement. True means
  // that a tap was sent, not that the button took it.
  if (!button || !PlaceUi(*button, place)) {
    e.Step();
    return false;
  }
  // A hidden or covered button gets the tap it would get at its centre, which lands on
  // whatever lies there.
  if (!TapUi(*button)) {
    e.input().Tap(place.ScreenRect().Center());
    e.Step();
  }
  return true;
}

void Bot::ClickAction(const ButtonAction& action) {
  Engine& e = app_->engine();
  // The click goes straight to the Button component without a pointer event, so no panel has to
  // show the action.
  GameObject& holder = e.CreateObject("BotButton");
  AddActionButton(holder, action);
  holder.GetComponent<Button>()->Click();
  e.Destroy(&holder);
  e.Step();
}

void Bot::Perform(const BotAction& a) {
  Engine& e = app_->engine();
  const std::string& n = a.name;
  if (n == "tap") {
    TapTile(a.tile);
  } else if (n == "wait") {
    e.StepSeconds(a.seconds);
  } else if (n == "hint") {
    // Counts the request, even if PressButton then finds no button.
    ++hints_;
    PressButton(HelpButton::Hint);
  } else if (n == "undo") {
    PressButton(HelpButton::Undo);
  } else if (n == "shuffle") {
    PressButton(HelpButton::Shuffle);
  } else if (n == "quick") {
    PressButton(HelpButton::QuickErase);
  } else if (n == "tryagain") {
    PressPanelOr("tryAgain");
  } else if (n == "skip") {
    PressPanelOr("skipLevel");
  } else if (n == "restart") {
    PressPanelOr("restart");
  } else if (n == "next") {
    PressPanelOr("next");
  } else if (n == "home") {
    PressPanelOr("home");
  } else if (n == "press") {
    // The argument starts after the first colon, so "press:A:B" asks for "A:B".
    PressNamed(a.text.substr(a.text.find(':') + 1));
  } else if (n == "shot") {
    Shot(a.text.substr(a.text.find(':') + 1));
  } else if (n == "back") {
    e.input().KeyDown(Key::Back);
    e.Step();
  } else if (n == "play") {
    // PlayOut calls Perform for its own actions and stops at a chosen "play", so the two do not
    // recurse without end.
    PlayOut();
  } else if (n == "level") {
    // For this action the tile field carries the level number.
    PickLevel(a.tile);
  } else if (n == "drag") {
    // "drag:Music:0.5" leaves "Music:0.5" here. Cutting at the last colon gives the name, and
    // ReadArgument has already put 0.5 into seconds.
    const std::string arg = a.text.substr(a.text.find(':') + 1);
    Drag(arg.substr(0, arg.rfind(':')), a.seconds);
  } else if (n == "key") {
    PressKey(a.text.substr(a.text.find(':') + 1));
  } else if (n == "watchad") {
    WatchAd();
  } else if (n == "closead") {
    CloseAd();
  } else if (n == "online") {
    Online();
  } else if (n == "open") {
    OpenPanelNamed(a.text.substr(a.text.find(':') + 1));
  } else if (n == "link") {
    DeepLinks::Deliver(a.text.substr(a.text.find(':') + 1));
    e.Step();
  } else if (n == "share") {
    ShareGame(e);
    e.Step();
  } else if (n == "resize") {
    app_->host().Resize(e, a.width, a.height);
    e.Step();
  } else if (n == "type") {
    TypeText(a.text.substr(a.text.find(':') + 1));
  }
}

// --- panels: buttons found by name or by component, pressed where a finger would ---

bool Bot::TapUi(GameObject& target) {
  Engine& e = app_->engine();
  const std::optional<Vec2> p = UiTapPoint(e, target);
  // No frame has run in this case, so a caller that wants time to pass must step by itself.
  if (!p) return false;
  e.input().Tap(*p);
  e.Step();
  return true;
}

GameObject* Bot::FindNamedButton(const std::string& name) {
  GameObject* found = nullptr;
  for (const auto& o : app_->engine().objects()) {
    if (o->destroyed() || !o->activeInHierarchy() || o->name() != name) continue;
    bool button = false;
    // A text field takes a press as a button does (it gets the typing).
    for (GameObject* p = o.get(); p && !button; p = p->parent())
      button = p->GetComponent<Button>() || p->GetComponent<InputField>();
    if (button) found = o.get();  // the last made lies on top
  }
  return found;
}

void Bot::PressNamed(const std::string& name) {
  GameObject* b = FindNamedButton(name);
  if (!b || !TapUi(*b)) {
    out_ << nlohmann::json{{"error", "no visible button \"" + name + "\""}}.dump() << '\n';
    app_->engine().Step();
  }
}

// Like FindNamedButton, keeps the last match as the topmost one.
GameObject* Bot::PanelButtonFor(std::string_view action) {
  GameObject* found = nullptr;
  for (const auto& o : app_->engine().objects()) {
    if (o->destroyed() || !o->activeInHierarchy()) continue;
    const auto* button = o->GetComponent<ActionButton>();
    if (!button || !button->action || button->action->name != action) continue;
    // Only a button below a PanelStackEntry counts, so one outside the panels with the same action
    // is passed over.
    for (GameObject* p = o.get(); p; p = p->parent())
      if (p->GetComponent<PanelStackEntry>()) found = o.get();
  }
  return found;
}

void Bot::PressPanelOr(std::string_view action) {
  // The direct click covers both a missing button and one that has no point to tap.
  if (GameObject* b = PanelButtonFor(action); b && TapUi(*b)) return;
  ClickAction(LevelAction(action));
}

void Bot::Shot(const std::string& file) {
  if (!app_->host().Screenshot(app_->engine(), file))
    out_ << nlohmann::json{{"error", "cannot write " + file}}.dump() << '\n';
}

}  // namespace kelvo
