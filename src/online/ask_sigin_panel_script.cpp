/*
 * Runs a panel that offers sign-in and closes itself when signInSuccess is raised. The button
 * starts the sign-in through ApiManager, and both the close button and the success event end in
 * CloseAskPanel, which raises ClosePanel on the GameManager instance instead of hiding the object
 * itself.
 */
#include "online/ask_sigin_panel_script.h"

#include "online/api_manager.h"
#include "state/game_manager.h"
#include "state/theme.h"

namespace kelvo {

void AskSiginPanelScript::OnEnable() {
  if (ApiManager* api = engine().Service<ApiManager>())
    token_ = api->signInSuccess.Subscribe([this] { CloseAskPanel(); });
  ColorChange();
}

void AskSiginPanelScript::OnDisable() {
  // The handler captures this, so the subscription is dropped whenever the panel is disabled;
  // OnEnable makes a new one.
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
  const Theme* theme = engine().Service<Theme>();
  if (!theme) return;
  const bool dark = theme->IsDark();
  if (background) background->color = dark ? theme->DarkCard() : theme->Medium();
  for (Image* i : {buttonBackground, closeButton})
    if (i) i->color = dark ? theme->DarkButton() : theme->Dark();
  if (buttonText) buttonText->color = dark ? theme->DarkInk() : theme->White();
  if (mainText) mainText->color = dark ? theme->DarkInk() : theme->DarkButton();
}

}  // namespace kelvo
