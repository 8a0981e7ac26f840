#pragma once
// The sign-in question: asks a player without an account to register; closes itself once the
// registration has brought a token.
#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/ui/ui.h"

namespace kelvo {

class AskSignInPanel : public Component {
 public:
  Image* background = nullptr;
  Image* buttonBackground = nullptr;
  Image* closeButton = nullptr;
  Text* buttonText = nullptr;
  Text* mainText = nullptr;

  void OnEnable() override;
  void OnDisable() override;

  void SignInButton();
  void CloseAskPanelButton();
  void CloseAskPanel();
  void ColorChange();

 private:
  EventSubscription token_;
};

}  // namespace kelvo
