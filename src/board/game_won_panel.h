#pragma once
// The won panel: the level's best stars popping in with their sound, the score, the reward
// and the entrance of its circles and banners.
#include <array>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/ui.h"

namespace kelvo {

class ComponentContext;

class GameWonPanel : public Component {
 public:
  // Adds one to the template node, with the fields the template gives.
  static void FromTemplate(ComponentContext& ctx);
  std::array<GameObject*, 3> stars{};
  Text* levelText = nullptr;
  Text* levelName = nullptr;
  Text* scoreText = nullptr;
  Text* leftBannerText = nullptr;
  Text* rightBannerText = nullptr;
  Text* rewardText = nullptr;
  Image* middleCircle = nullptr;
  GameObject* outerCircle = nullptr;
  GameObject* innerCircle = nullptr;
  GameObject* leftBanner = nullptr;
  GameObject* rightBanner = nullptr;
  GameObject* levelTextTransform = nullptr;
  GameObject* leftBannerTextTransform = nullptr;
  GameObject* rightBannerTextTransform = nullptr;
  Text* RewardCoinsText = nullptr;
  Image* backImage = nullptr;
  std::vector<Color> rewardBackColors;  // one per theme, in theme order

  void OnEnable() override;
  void UpdateStars(int num);
  void PlayStarSound();

 private:
  void Pop(GameObject* star, float delay);
};

}  // namespace kelvo
