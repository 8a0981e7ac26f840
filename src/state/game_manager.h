#pragma once
// The one object that holds the player's settings, the theme and the progress for the whole
// run and provides them through the engine, saves at pause and quit, and carries the event hub
// through which widgets, panels and managers of different scenes talk.
#include <optional>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/ui/panel_stack.h"
#include "state/game_types.h"
#include "state/player_settings.h"
#include "state/progress.h"
#include "state/theme.h"

namespace kelvo {

class GameManager : public Component {
 public:
  static GameManager* Instance;
  AdFor adFor = AdFor::None;
  // The help (Undo, Shuffle or Hint) that an ad for Help is watched for; None: just 50 coins.
  AbilityType adHelp = AbilityType::None;
  std::vector<PanelType> panelTypes;  // the open panels, bottom to top, as the stack keeps them
  PanelStack<PanelType> panels{panelTypes};

  // --- the event hub ---
  Event<PanelType> OpenPanel;
  Event<PanelType> ClosePanel;
  Event<int> PlayVideo;
  Event<int> PauseVideo;
  Event<ButtonType> OnFlipButtonUpdate;
  Event<> CheckButtonText;
  Event<> UIColorChange;
  Event<> UpdateStars;
  Event<> TileImageScale;
  Event<bool> QuickEraseButton;
  Event<int> OnLevelChange;
  Event<> OtherImageGroupSelected;
  Event<> UpdateReferredTo;
  Event<bool> UpdateReferralLink;
  // A rewarded ad was watched to its end, for this.
  Event<AdFor> AdRewarded;

  // --- lifecycle ---
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // Everything stored, read again; the consent question while it is unanswered.
  void InitializeGame();
  void RateApp();
  void QuitGame();
  void ShareApp();

 private:
  void LoadDesignData();
  // In this order: the theme reads the settings' choice, the progress the settings' pack and
  // the engine, which a component has from Awake on.
  PlayerSettings settings_{OnFlipButtonUpdate, UIColorChange};
  Theme theme_{settings_.uiColor};
  std::optional<Progress> progress_;
  EventSubscription imageGroupToken_;
  EventSubscription frameEndToken_;
};

}  // namespace kelvo
