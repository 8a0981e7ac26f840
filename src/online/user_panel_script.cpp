/*
 * Drives the account panel from ApiManager's events and turns its buttons into ApiManager calls.
 * While the panel is enabled, three subscriptions refresh the sign-in text, report a finished
 * backup or restore on the bottom strip, and raise the question about a restore that is behind. A
 * button press goes out as a request, and its outcome comes back through those events rather than
 * as a return value. Services are looked up on each use and may be null, so the panel also works
 * in a scene built without them.
 */
#include "online/user_panel_script.h"

#include "online/api_manager.h"
#include "state/audio_manager.h"
#include "state/game_events.h"
#include "state/theme.h"

namespace kelvo {

void UserPanelScript::OnEnable() {
  if (ApiManager* api = engine().Service<ApiManager>()) {
    textToken_ = api->accountChanged.Subscribe([this] { UpdateTexts(); });
    resultToken_ = api->backupRestoreResult.Subscribe(
        [this](const std::string& message, bool ok) { UpdateBottomTile(message, ok); });
    questionToken_ = api->restoreBehind.Subscribe(
        [this](int device, int backup) { AskRestore(device, backup); });
  }
  // The panel may have closed in any state, so question, strip and buttons are put back here.
  // OnDisable cancels the timers that would have freed the buttons; without this reset, a button
  // greyed out at closing would stay so.
  if (question) question->SetActive(false);
  UpdateTexts();
  ColorChange();
  if (bottomObj) bottomObj->SetActive(false);
  if (backup) backup->interactable = true;
  if (restore) restore->interactable = true;
}

// The question counts as open by its own active flag, which stays set when a parent is hidden.
// Both answers clear that flag first, so an answered question is not cancelled again here.
void UserPanelScript::OnDisable() {
  textToken_.Reset();
  resultToken_.Reset();
  questionToken_.Reset();
  // Closing the panel over the question keeps the progress.
  if (ApiManager* api = engine().Service<ApiManager>(); api && question && question->activeSelf())
    api->CancelRestore();
  CancelInvoke();
}

void UserPanelScript::UpdateTexts() {
  ApiManager* api = engine().Service<ApiManager>();
  if (!idText) return;
  idText->text = api ? api->SignInState() : "Not signed in";
}

// The counter gives each hide its own name. With results at 0 s and 3 s, the strip goes at 5 s, so
// the second one shows for 2 s.
void UserPanelScript::UpdateBottomTile(const std::string& message, bool isSuccess) {
  if (bottomIcon) bottomIcon->text = isSuccess ? successSprite : failSprite;
  if (bottomText) bottomText->text = message;
  if (bottomObj) bottomObj->SetActive(true);
  // Earlier hides stay scheduled: a strip shown again soon goes when the first timer ends.
  Invoke("CloseBottomObj" + std::to_string(++hideCount_), 5, [this] { CloseBottomObj(); });
}

void UserPanelScript::ShowPending(const std::string& message) {
  // Until the answer comes, whenever that is: its result replaces this.
  if (bottomIcon) bottomIcon->text.clear();
  if (bottomText) bottomText->text = message;
  if (bottomObj) bottomObj->SetActive(true);
}

void UserPanelScript::CloseBottomObj() {
  if (bottomObj) bottomObj->SetActive(false);
}

void UserPanelScript::RestoreDataButtonActive() {
  if (restore) restore->interactable = true;
}

void UserPanelScript::BackUpDataButtonActive() {
  if (backup) backup->interactable = true;
}

void UserPanelScript::RestoreData() {
  AudioManager::PlayClick();
  ApiManager* api = engine().Service<ApiManager>();
  if (api && api->user.id != 0) {
    if (bottomObj) bottomObj->SetActive(false);
    if (restore) restore->interactable = false;
    // The button returns after 60 seconds whatever the outcome; the result handler does not free
    // it.
    Invoke("RestoreDataButtonActive", 60, [this] { RestoreDataButtonActive(); });
    // Goes before the request: a result raised during that call then replaces this text instead of
    // being overwritten by it.
    ShowPending(ApiManager::restoring);
    api->RestoreByPlayer();
  } else if (engine().Service<GameEvents>()) {
    engine().Service<GameEvents>()->OpenPanel.Raise(PanelType::AskPanel);
  }
}

void UserPanelScript::BackupData() {
  AudioManager::PlayClick();
  ApiManager* api = engine().Service<ApiManager>();
  if (api && api->user.id != 0) {
    if (bottomObj) bottomObj->SetActive(false);
    if (backup) backup->interactable = false;
    Invoke("BackUpDataButtonActive", 60, [this] { BackUpDataButtonActive(); });
    ShowPending(ApiManager::backingUp);
    api->BackupByPlayer();
  } else if (engine().Service<GameEvents>()) {
    engine().Service<GameEvents>()->OpenPanel.Raise(PanelType::AskPanel);
  }
}

// Takes the pending text away and asks instead. Counts read "0 levels done", "1 level done", "12
// levels done".
void UserPanelScript::AskRestore(int deviceLevels, int backupLevels) {
  if (bottomObj) bottomObj->SetActive(false);
  auto done = [](int n) { return std::to_string(n) + (n == 1 ? " level" : " levels") + " done"; };
  if (questionDevice) questionDevice->text = "This device: " + done(deviceLevels);
  if (questionBackup) questionBackup->text = "The backup: " + done(backupLevels);
  if (question) question->SetActive(true);
}

void UserPanelScript::RestoreAnyway() {
  AudioManager::PlayClick();
  if (question) question->SetActive(false);
  if (ApiManager* api = engine().Service<ApiManager>()) api->ConfirmRestore();
}

void UserPanelScript::KeepProgress() {
  AudioManager::PlayClick();
  if (question) question->SetActive(false);
  if (ApiManager* api = engine().Service<ApiManager>()) api->CancelRestore();
}

void UserPanelScript::OnClosePanelButtonClick() {
  AudioManager::PlayClick();
  if (GameEvents* gameEvents = engine().Service<GameEvents>())
    gameEvents->ClosePanel.Raise(PanelType::User);
}

void UserPanelScript::ColorChange() {
  const Theme* theme = engine().Service<Theme>();
  if (!theme) return;
  const bool dark = theme->IsDark();
  // The lists must hold no null entries, as they are used unchecked, unlike the single fields
  // below.
  for (Text* t : darkTexts) t->color = dark ? theme->DarkInk() : theme->Dark();
  for (Text* t : blackTexts) t->color = dark ? theme->DarkInk() : theme->DarkCard();
  for (Text* t :
       {titleText, backupText, restoreText, bottomText, restoreIcon, backupIcon, bottomIcon})
    if (t) t->color = dark ? theme->DarkInk() : theme->White();
  for (Image* i : backImgs) i->color = dark ? theme->DarkButton() : theme->White();
  for (Image* i : darkImgs) i->color = dark ? theme->DarkCard() : theme->Dark();
  if (bottomBackground) bottomBackground->color = dark ? theme->DarkCard() : theme->Dark();
  if (background) background->color = dark ? theme->DarkScreen() : theme->Medium();
}

}  // namespace kelvo
