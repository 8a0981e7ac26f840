#pragma once
// The main screen: the play button and the buttons that open the other menus, the next level
// and, after the last level, a plain word that every level is done.
#include <vector>

#include "platform/ui/ui.h"

namespace kelvo {

class MainScreenPanelScript : public Component {
 public:
  GameObject* howToPlay = nullptr;  // the first-time hint
  std::vector<Image*> backs;        // button backgrounds
  std::vector<Graphic*> icons;      // button icons
  Image* mainBack = nullptr;
  Image* referButtonBack = nullptr;
  Image* userButtonBack = nullptr;
  Graphic* userImage = nullptr;
  Color backsColor, iconsColor;  // backs and icons in the Dark theme
  GameObject* playButton = nullptr;
  Text* levelText = nullptr;  // "LEVEL 7", or that every level is done
  Text* playLabel = nullptr;  // "PLAY", or "LEVEL MAP" once every level is done

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  void PlayButtonClick();
  void SettingButtonClick();
  void LevelButtonClick();
  void HowToPlayButtonClick();
  void ImageButtonClick();
  void ReferPanelButtonClick();
  void UserPanelButtonClick();
  void LeaderBoardOpenButtonClick();
  void ChangeUiColorSlow();

  // Every level has been won or skipped: PLAY has no level to start.
  static bool AllLevelsDone(const Engine& engine);
  static constexpr const char* kAllDoneText = "EVERY LEVEL IS DONE!";

 private:
  void ShowProgress();
  EventSubscription colorToken_;
};

}  // namespace kelvo
