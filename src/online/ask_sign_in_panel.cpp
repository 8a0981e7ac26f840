/*
 * Shows the sign-in question in the theme's colours and closes it on request or on sign-in
 * success. SignInButton hands over to ApiManager and does not close the panel; that waits for
 * signInSuccess. Closing goes out as a ClosePanel event through the GameEvents service.
 */
#include "online/ask_sign_in_panel.h"

#include "online/api_manager.h"
#include "state/game_events.h"
#include "state/theme.h"

namespace kelvo {

void AskSignInPanel::OnEnable() {
  // Without an ApiManager at this moment nothing is subscribed, and the panel then closes by its
  // button until it is enabled again.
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
  if (GameEvents* gameEvents = engine().Service<GameEvents>())
    gameEvents->ClosePanel.Raise(PanelType::AskPanel);
}

void AskSignInPanel::ColorChange() {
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
