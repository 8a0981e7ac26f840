/*
 * Rebuilds the row of chapter dots from their template each time the strip is enabled, so a
 * changed chapter count shows the next time. The first dot's width settles the spacing for the
 * whole row, and each dot is told its chapter number.
 */
#include "menus/levels_original_scroll_content_script.h"

#include <algorithm>

#include "menus/level_dots_change_script.h"
#include "platform/ui/ui_template.h"
#include "state/progress.h"
#include "state/template_fields.h"

namespace kelvo {

void LevelsOriginalScrollContentScript::OnEnable() {
  Progress* progress = engine().Service<Progress>();
  if (!progress || !content || !content->rect() || !gameObject().rect()) return;
  const int chapters = progress->totalChapters;
  RectTransform& r = *content->rect();
  r.Stretch();
  for (GameObject* old : content->children()) engine().Destroy(old);
  const float width = gameObject().rect()->sizeDelta.x;
  // Settled at the first dot, once its width is known: a strip 700 wide with 11 dots of 40 gives
  // (700 - 60) / 10 = 64, less than kDotStep.
  float step = kDotStep;
  for (int i = 1; i <= chapters; ++i) {
    GameObject* dot = CreateUiTemplate(engine(), chapterDot, content);
    if (!dot) return;
    dot->SetName("ChapterDot" + std::to_string(i));
    if (RectTransform* d = dot->rect()) {
      // The row, its enlarged dot included, stays inside the strip.
      if (i == 1 && chapters > 1)
        step = std::min(kDotStep, (width - d->sizeDelta.x * kSelectedScale) / (chapters - 1));
      d->anchorMin = d->anchorMax = {0.5f, 0.5f};
      // Offsets are symmetric about the middle: 4 dots 95 apart stand at -142.5, -47.5, 47.5 and
      // 142.5.
      d->anchoredPosition = {(i - (chapters + 1) / 2.f) * step, 0};
    }
    if (auto* c = dot->GetComponent<LevelDotsChangeScript>()) c->ChapterNumber = i;
  }
}

void LevelsOriginalScrollContentScript::FromTemplate(ComponentContext& ctx) {
  auto& c = ctx.object().AddComponent<LevelsOriginalScrollContentScript>();
  c.content = &ctx.Node("content");
  c.chapterDot = ctx.String("chapterDot", c.chapterDot);
}

}  // namespace kelvo
