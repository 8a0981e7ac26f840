#pragma once
// One icon pack's card: a mosaic of its pictures, and a lock notice with the price or the
// SELECT / SELECTED title. A pack unlocks by level, by referrals or for coins.
#include <array>
#include <vector>

#include "platform/ui/ui.h"
#include "state/game_types.h"

namespace kelvo {

class ComponentContext;

class IconPackCard : public Component {
 public:
  // Adds one to the template node, with the fields the template gives.
  static void FromTemplate(ComponentContext& ctx);
  int levelToUnlock = 0;
  AbilityType abilityType = AbilityType::None;
  ImageGroup imageGroup = ImageGroup::Pack1;
  int cost = 0;
  Image* mainBack = nullptr;
  Image* titleBack = nullptr;
  Image* unlockBack = nullptr;
  Image* opaqueRect = nullptr;  // shades the mosaic while the pack is locked
  Text* titleText = nullptr;
  Text* unlockText = nullptr;
  GameObject* unlockTextObj = nullptr;
  std::vector<Image*> iconBacks;
  std::vector<Image*> icons;  // exactly 60

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void CheckIsUnlocked();
  void SwitchText();
  void SelectImageGroup();
  void UnlockForCoins();
  void UnlockIcons();
  void PutIcons();

  // The sprite indexes of a pack: 0-49, 50-106, 107-209.
  static std::pair<int, int> PackRange(ImageGroup group);
  bool unlocked() const;

 private:
  void ShowLocked(bool locked);
  EventSubscription selectedToken_, referredToken_, colorToken_;
  void Colour();
};

}  // namespace kelvo
