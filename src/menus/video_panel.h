#pragma once
// The how-to-play tutorial: four cards, one clip each, slid one place to the left by NEXT;
// the last page's button reads PLAY and starts the current level from the main menu, or
// closes the tutorial inside a level.
#include <array>
#include <vector>

#include "platform/ui/ui.h"

namespace kelvo {

class ComponentContext;

class VideoPanel : public Component {
 public:
  // Adds one to the template node, with the fields the template gives.
  static void FromTemplate(ComponentContext& ctx);
  static constexpr int kPages = 4;
  static constexpr int kSlots = 7;           // where a card can stand, left to right
  static constexpr int kCentre = 3;          // the visible slot
  static constexpr float kSlideSeconds = 1;  // fixed, whatever the animation speed

  std::array<GameObject*, kPages> cards{};
  std::array<GameObject*, kSlots> positions{};
  std::array<Vec2, kSlots> initialPositions{};
  std::array<Image*, kPages> dots{};
  std::vector<Image*> backs;
  Text* nextText = nullptr;
  Text* skipText = nullptr;
  Text* titleText = nullptr;
  std::vector<Text*> mainText;
  int currentNumber = 0;  // presses of NEXT since the panel was shown

  void Awake() override;
  void OnEnable() override;

  void OnNextClick();
  void ActivateDot(int a);
  void ChangeUIColor();
  void PlayFirstVideo();
  void Deactivate();

 private:
  void SlideTo(int firstSlot);  // card j to slot firstSlot + j
  void KeepColours();
};

}  // namespace kelvo
