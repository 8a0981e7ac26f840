#pragma once
// The component that owns the app's state for the whole run: it builds the event hub, the
// player's settings, the theme and the progress, provides them through the engine, and saves
// the progress at the end of a frame that changed the coins, at pause and at quit.
#include <optional>

#include "platform/core/engine.h"
#include "state/game_events.h"
#include "state/player_settings.h"
#include "state/progress.h"
#include "state/theme.h"

namespace kelvo {

class GameManager : public Component {
 public:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // Everything stored, read again; the consent question while it is unanswered.
  void InitializeGame();

 private:
  void LoadDesignData();

  // In this order: the settings announce on the hub, the theme reads the settings' choice,
  // the progress the settings' pack and the engine, which a component has from Awake on.
  GameEvents events_;
  PlayerSettings settings_{events_.SettingSwitched, events_.UIColorChange};
  Theme theme_{settings_.uiColor};
  std::optional<Progress> progress_;
  bool provides_ = false;  // false in a later copy, which removes itself
  EventSubscription imageGroupToken_;
  EventSubscription frameEndToken_;
};

}  // namespace kelvo
