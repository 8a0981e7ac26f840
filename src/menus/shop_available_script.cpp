/*
 * Keeps a label on the game manager's coin count, redrawn on each CheckButtonText event while
 * enabled.
 */
#include "menus/shop_available_script.h"

#include "state/game_manager.h"
#include "state/template_fields.h"

namespace kelvo {

void ShopAvailableScript::OnEnable() {
  if (GameManager* gm = GameManager::Instance)
    token_ = gm->CheckButtonText.Subscribe([this] { UpdateTexts(); });
  // Catches up with coin changes made while this was disabled and unsubscribed.
  UpdateTexts();
}

void ShopAvailableScript::OnDisable() {
  token_.Reset();
}

void ShopAvailableScript::UpdateTexts() {
  if (coins && GameManager::Instance) coins->text = GetText(GameManager::Instance->coins);
}

std::string ShopAvailableScript::GetText(int a) {
  // Pads one digit to two: 7 gives "07", 12 stays "12".
  std::string text = a <= 9 ? "0" : "";
  return text.append(std::to_string(a));
}

void ShopAvailableScript::FromTemplate(ComponentContext& ctx) {
  ctx.object().AddComponent<ShopAvailableScript>().coins = &ctx.NodeComponent<Text>("coins");
}

}  // namespace kelvo
