#pragma once
// The level header: the level's number and name and the live star progress.
#include "platform/core/engine.h"
#include "platform/ui/ui.h"

namespace kelvo {

class LevelText : public Component {
 public:
  Text* levelText = nullptr;
  Text* nameText = nullptr;
  Image* star1 = nullptr;
  Image* star2 = nullptr;
  Image* star3 = nullptr;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void ChangeStars();

  static std::string Title(int level);

 private:
  EventSubscription starsToken_;
};

}  // namespace kelvo
