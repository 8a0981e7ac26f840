/*
 * Fills the strip with dots, one for each chapter, whenever it is enabled, and slides it when the
 * hub raises OnLevelChange. The subscription taken in OnEnable is given up in OnDisable through
 * the same token.
 */
#include "menus/levels_original_scroll_content_script.h"

#include "menus/level_dots_change_script.h"
#include "platform/ui/ui_template.h"
#include "state/game_manager.h"

namespace kelvo {

void LevelsOriginalScrollContentScript::OnEnable() {
  GameManager* gm = GameManager::Instance;
  if (!gm || !content || !content->rect()) return;
  token_ = gm->OnLevelChange.Add([this](int n) { UpdateLevelTile(n); });
  const int chapters = gm->totalChapters;
  RectTransform& r = *content->rect();
  // The content's left edge is the first dot's centre, so that (1 - n) x 95 centres dot n.
  r.pivot = {0, 0.5f};
  r.sizeDelta = {chapters * kDotStep + 405, 0};
  r.anchoredPosition = {0, 0};
  for (GameObject* old : content->children()) engine().Destroy(old);
  for (int i = 1; i <= chapters; ++i) {
    GameObject* dot = CreateUiTemplate(engine(), chapterDot, content);
    // Without the template the strip stays empty, but the subscription above remains until
    // OnDisable.
    if (!dot) return;
    dot->SetName("ChapterDot" + std::to_string(i));
    if (dot->rect()) {
      dot->rect()->anchorMin = dot->rect()->anchorMax = {0, 0.5f};
      dot->rect()->anchoredPosition = {(i - 1) * kDotStep, 0};
    }
    if (auto* d = dot->GetComponent<LevelDotsChangeScript>()) d->ChapterNumber = i;
  }
}

void LevelsOriginalScrollContentScript::OnDisable() {
  if (GameManager::Instance && token_) GameManager::Instance->OnLevelChange.Remove(token_);
  token_ = 0;
}

void LevelsOriginalScrollContentScript::UpdateLevelTile(int num) {
  // Chapter 3 gives (1 - 3) x 95 = -190, which cancels the 190 at which OnEnable placed its dot.
  if (content) engine().tweens().MoveAnchored(*content, {(1 - num) * kDotStep, 0}, 0.5f);
}

}  // namespace kelvo
