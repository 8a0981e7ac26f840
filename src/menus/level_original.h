#pragma once
// A level button of the level map: completed (its number and one to three stars), current
// (inverted) or locked (a padlock). A level past the last one has no button.
#include <array>
#include <string>

#include "platform/ui/ui.h"

namespace kelvo {

class ComponentContext;

class LevelOriginal : public Component {
 public:
  // Adds one to the template node, with the fields the template gives.
  static void FromTemplate(ComponentContext& ctx);
  enum class State { Completed, Current, Locked };

  int levelNumber = 1;  // its place in the chapter, 1 to 40
  int levelNum = 0;     // the level it shows
  int chapterNum = 0;
  GameObject* levelTextObject = nullptr;  // the number and the stars
  GameObject* lockObject = nullptr;
  std::array<GameObject*, 3> stars{};
  Text* levelText = nullptr;
  Image* levelBackgroundImage = nullptr;
  Image* lockImage = nullptr;
  std::array<Image*, 3> starsImage{};
  Image* tileShadow = nullptr;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void UpdateLevelTile(int chapterNum);
  void ChangeUIColor();
  void UpdateLevel();
  void UpdateStars(int num);
  void OnLevelButtonClick();

  State state() const;
  // Stars shown now (0 on the current and on locked levels).
  int shownStars() const;
  static const char* ToString(State s);

 private:
  EventSubscription colorToken_, levelToken_;
};

// Loads a level's scene from a level button; nothing for a number that is no level, and for
// one the player may not play yet a toast that says how to unlock it.
bool StartLevelFromMap(Engine& engine, int levelNum);
// "Locked: win level 5 first", or "Locked: win levels 5 to 8 first".
std::string LockedLevelText(int currentLevel, int levelNum);

}  // namespace kelvo
