#pragma once
// The app's event hub, through which widgets, panels and managers of different scenes talk,
// and the stack of open panels the hub's OpenPanel and ClosePanel keep.
#include <vector>

#include "platform/core/event.h"
#include "platform/ui/panel_stack.h"
#include "state/game_types.h"

namespace kelvo {

class GameEvents {
 public:
  GameEvents() {
    ClosePanel.Add([this](PanelType p) { panels.Close(p); });
  }
  GameEvents(const GameEvents&) = delete;
  GameEvents& operator=(const GameEvents&) = delete;

  std::vector<PanelType> panelTypes;  // the open panels, bottom to top, as the stack keeps them
  PanelStack<PanelType> panels{panelTypes};
  // What the rewarded ad being watched pays for; for Help, the help (Undo, Shuffle or Hint)
  // or None for just 50 coins.
  AdFor adFor = AdFor::None;
  AbilityType adHelp = AbilityType::None;

  Event<PanelType> OpenPanel;
  Event<PanelType> ClosePanel;
  Event<int> PlayVideo;
  Event<int> PauseVideo;
  Event<ButtonType> SettingSwitched;
  Event<> CheckButtonText;
  Event<> UIColorChange;
  Event<> UpdateStars;
  Event<> TileScaleChanged;
  Event<bool> QuickEraseButton;
  Event<int> OnLevelChange;
  Event<> OtherImageGroupSelected;
  Event<> ReferralsChanged;   // the count of players this one referred
  Event<bool> ReferrerKnown;  // whether the backend has recorded who referred this player
  // A rewarded ad was watched to its end, for this.
  Event<AdFor> AdRewarded;
};

}  // namespace kelvo
