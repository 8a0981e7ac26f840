#pragma once
// The referral panel: how many players this player has referred, the rewards that count
// unlocks (one ReferPanelOneAbilityScript row each), sharing the invitation, and entering the
// code of the player who referred this one. Once the backend has recorded a referrer, a
// success note stands where the code entry was.
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/ui/input_field.h"
#include "platform/ui/ui.h"

namespace kelvo {

class ReferPanelScript : public Component {
 public:
  Text* referralCount = nullptr;
  Text* ownCode = nullptr;  // this player's own code, the account id, for friends to type
  GameObject* codeObj = nullptr;
  InputField* inputFieldText = nullptr;
  Button* codeButton = nullptr;
  Text* inputText = nullptr;
  Text* fixedText = nullptr;  // a fixed label of the entry, where the design has one
  Text* codeTitleText = nullptr;
  Image* codeBack = nullptr;
  Image* codeTextBack = nullptr;
  Image* codeTextFront = nullptr;
  Image* codeButtonBack = nullptr;
  Graphic* codeButtonFront = nullptr;  // the send button's label or mark
  GameObject* successNote = nullptr;
  Image* successBack = nullptr;
  Text* successText = nullptr;
  GameObject* helpObj = nullptr;
  Text* helpText = nullptr;
  Text* helpButtonText = nullptr;
  Image* HelpBackground = nullptr;
  Image* HelpButtonBackground = nullptr;
  GameObject* scrollRect = nullptr;
  Image* BackGround = nullptr;
  GameObject* BackGroundObj = nullptr;
  GameObject* BackGroundRect = nullptr;
  std::vector<Image*> darkImgs;
  std::vector<Text*> darkTexts;

  void OnEnable() override;
  void OnDisable() override;

  void ShowCodeAndCount();
  void ShowReferrerRecorded(bool recorded);
  void OnInputTextValueChange();
  void OpenHelpPanel();
  void CloseHelpPanel();
  void CloseButton();
  void ReferFriendButton();
  void SendCodeButtonClick();
  void ColorChange();

 private:
  EventSubscription countToken_, referrerToken_, signInToken_;
};

}  // namespace kelvo
