#pragma once
// The level map "LevelsOriginal": one chapter of 40 level buttons at a time, its title and
// the arrows that page through the chapters. Every part of the map follows OnLevelChange.
#include <string>
#include <vector>

#include "platform/ui/ui.h"

namespace kelvo {

class ComponentContext;

class LevelPanelScript : public Component {
 public:
  // Adds one to the template node, with the fields the template gives.
  static void FromTemplate(ComponentContext& ctx);
  int currentChapter = 1;
  Text* mainText = nullptr;
  Text* chapterName = nullptr;  // the shown chapter's name, from the chapters' design file
  Image* mainBack = nullptr;
  // The arrows; each is hidden while there is no chapter on its side.
  GameObject* leftButton = nullptr;
  GameObject* rightButton = nullptr;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  void UpdateLevelTile(int chapter);
  // The title and name of currentChapter.
  void ShowChapter();
  void LeftButtonClick();
  void RightButtonClicked();

  // "CHAPTER 07", "CHAPTER 12".
  static std::string ChapterTitle(int chapter);
  // The chapter of a level: 1 to 40 give 1, 41 gives 2.
  static int ChapterOf(int level);

 private:
  EventSubscription token_;
  std::vector<std::string> names_;
};

}  // namespace kelvo
