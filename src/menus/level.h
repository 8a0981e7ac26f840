#pragma once
// A level button of a chapter block (ChapterPopUp): the block's fixed chapter, the same three
// states as the map's buttons, with a highlight on the current level.
#include <array>

#include "platform/ui/ui.h"

namespace kelvo {

class ComponentContext;

class Level : public Component {
 public:
  // Adds one to the template node, with the fields the template gives.
  static void FromTemplate(ComponentContext& ctx);
  int levelNumber = 1;
  int levelNum = 0;
  int chapterNum = 1;
  GameObject* levelTextObject = nullptr;
  GameObject* lockObject = nullptr;
  GameObject* frontTopObj = nullptr;
  std::array<GameObject*, 3> stars{};
  Text* levelText = nullptr;
  Image* lockImage = nullptr;
  std::array<Image*, 3> starsImage{};
  Image* back = nullptr;
  Image* front = nullptr;
  Image* frontTop = nullptr;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void UpdateLevelTile(int chapterNum);
  void ChangeUIColor();
  void UpdateLevel();
  void UpdateStars(int num);
  void OnLevelButtonClick();

 private:
  EventSubscription colorToken_;
};

}  // namespace kelvo
