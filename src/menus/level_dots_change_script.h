#pragma once
// One numbered dot of the level map's chapter strip; the shown chapter's dot is enlarged.
#include "platform/ui/ui.h"

namespace kelvo {

class ComponentContext;

class LevelDotsChangeScript : public Component {
 public:
  // Adds one to the template node, with the fields the template gives.
  static void FromTemplate(ComponentContext& ctx);
  int ChapterNumber = 1;
  bool chapterSelected = false;
  Text* mainText = nullptr;
  GameObject* mainTransform = nullptr;  // its own object

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void UpdateLevelTile(int num);
  void ChangeUIColor();
  void ChapterClick();

 private:
  EventSubscription colorToken_, levelToken_;
};

}  // namespace kelvo
