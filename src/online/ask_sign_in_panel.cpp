#include "online/ask_sign_in_panel.h"

#include "online/api_manager.h"
#include "state/game_manager.h"

namespace kelvo {

void AskSignInPanel::OnEnable() {
  if (ApiManager* api = engine().Service<ApiManager>())
    token_ = api->signInSuccess.Subscribe([this] { CloseAskPanel(); });
  ColorChange();
}

void AskSignInPanel::OnDisable() {
  token_.Reset();
}

void AskSignInPanel::SignInButton() {
  if (ApiManager* api = engine().Service<ApiManager>()) api->SignIn();
}

void AskSignInPanel::CloseAskPanelButton() {
  CloseAskPanel();
}

void AskSignInPanel::CloseAskPanel() {
  if (GameManager::Instance) GameManager::Instance->ClosePanel.Raise(PanelType::AskPanel);
}

void AskSignInPanel::ColorChange() {
  GameManager* gm = GameManager::Instance;
  if (!gm) return;
  const bool dark = gm->uiColor == UIColor::Dark;
  if (background) background->color = dark ? gm->Dark26 : gm->GetCurrentMediumColor();
  for (Image* i : {buttonBackground, closeButton})
    if (i) i->color = dark ? gm->Dark39 : gm->GetCurrentDarkColor();
  if (buttonText) buttonText->color = dark ? gm->DarkC6 : gm->white;
  if (mainText) mainText->color = dark ? gm->DarkC6 : gm->Dark39;
}

}  // namespace kelvo
