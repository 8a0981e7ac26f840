#include "menus/settings_ui_color_script.h"

#include "state/audio_manager.h"
#include "state/game_manager.h"

namespace kelvo {

void SettingsUIColorScript::OnEnable() {
  if (GameManager* gm = GameManager::Instance)
    token_ = gm->UIColorChange.Subscribe([this] { UpdateUIColor(); });
}

void SettingsUIColorScript::OnDisable() {
  token_.Reset();
}

void SettingsUIColorScript::Start() {
  UpdateUIColor();
}

void SettingsUIColorScript::UpdateUIColor() {
  if (backDotObject && GameManager::Instance)
    backDotObject->SetActive(GameManager::Instance->uiColor == uiColor);
}

void SettingsUIColorScript::OnButtonClick() {
  if (GameManager::Instance) GameManager::Instance->ChangeUI(static_cast<int>(uiColor));
  AudioManager::PlayClick();
}

}  // namespace kelvo
