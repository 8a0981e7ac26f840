#include "online/ask_sigin_panel_script.h"

#include "online/api_manager.h"
#include "state/game_manager.h"

namespace kelvo {

void AskSiginPanelScript::OnEnable() {
  if (ApiManager* api = engine().Service<ApiManager>())
    token_ = api->signInSuccess.Subscribe([this] { CloseAskPanel(); });
  ColorChange();
}

void AskSiginPanelScript::OnDisable() {
  token_.Reset();
}

void AskSiginPanelScript::SignInButton() {
  if (ApiManager* api = engine().Service<ApiManager>()) api->SignIn();
}

void AskSiginPanelScript::CloseAskPanelButton() {
  CloseAskPanel();
}

void AskSiginPanelScript::CloseAskPanel() {
  if (GameManager::Instance) GameManager::Instance->ClosePanel.Raise(PanelType::AskPanel);
}

void AskSiginPanelScript::ColorChange() {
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
