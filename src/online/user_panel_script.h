#pragma once
// The user panel: shows the account's id and offers backup and restore with the outcome on a
// strip at the bottom. Without an account both buttons ask the player to sign in.
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/ui/ui.h"

namespace kelvo {

class UserPanelScript : public Component {
 public:
  Text* idText = nullptr;
  GameObject* bottomObj = nullptr;
  Text* bottomIcon = nullptr;  // the success or failure mark
  Text* bottomText = nullptr;
  Button* backup = nullptr;
  Button* restore = nullptr;
  Text* backupIcon = nullptr;
  Text* restoreIcon = nullptr;
  Text* titleText = nullptr;
  Text* backupText = nullptr;
  Text* restoreText = nullptr;
  std::vector<Text*> darkTexts, blackTexts;
  std::vector<Image*> backImgs, darkImgs;
  Image* background = nullptr;
  Image* bottomBackground = nullptr;
  // The question before a restore goes over progress that is ahead of the backup.
  GameObject* question = nullptr;
  Text* questionDevice = nullptr;
  Text* questionBackup = nullptr;
  std::string successSprite = "\u2714";
  std::string failSprite = "\u2716";

  void OnEnable() override;
  void OnDisable() override;

  void UpdateTexts();
  void UpdateBottomTile(const std::string& message, bool isSuccess);
  void CloseBottomObj();
  void RestoreDataButtonActive();
  void BackUpDataButtonActive();
  void RestoreData();
  void BackupData();
  void OnClosePanelButtonClick();
  void AskRestore(int deviceLevels, int backupLevels);
  void RestoreAnyway();
  void KeepProgress();

 private:
  void ColorChange();
  void ShowPending(const std::string& message);
  EventSubscription textToken_, resultToken_, questionToken_;
  int hideCount_ = 0;  // every strip shown schedules its own hide
};

}  // namespace kelvo
