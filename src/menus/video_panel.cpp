/*
 * Runs a four-page tutorial by moving a row of cards across seven slots. On page p, card j stands
 * in slot kCentre - p + j, which puts card p in the centre. Awake has to record the slot positions
 * before OnEnable lays out the cards from them. Each of the first three NEXT presses slides the
 * row, raises the play and pause events for the clips and moves the dot; the fourth leaves the
 * tutorial.
 */
#include "menus/video_panel.h"

#include <string>

#include "state/game_events.h"
#include "state/progress.h"
#include "state/template_fields.h"
#include "state/theme_colors.h"

namespace kelvo {

void VideoPanel::Awake() {
  for (int i = 0; i < kSlots; ++i)
    if (positions[i] && positions[i]->rect())
      initialPositions[i] = positions[i]->rect()->anchoredPosition;
}

void VideoPanel::OnEnable() {
  currentNumber = 0;
  for (int j = 0; j < kPages; ++j) {
    if (!cards[j] || !cards[j]->rect()) continue;
    // A slide left over from the last showing would pull the card away from its starting slot.
    engine().tweens().StopByTag("slide" + std::to_string(cards[j]->id()));
    cards[j]->rect()->anchoredPosition = initialPositions[kCentre + j];
  }
  if (nextText) nextText->text = "NEXT";
  // Runs before ChangeUIColor, whose colours win where both touch the same graphic.
  KeepColours();
  ChangeUIColor();
  PlayFirstVideo();
}

void VideoPanel::KeepColours() {
  // Coloured once as it opens: the tutorial does not follow a theme change while it is open,
  // so the parts the design data colours by role take their colour now and keep it.
  GameObject* root = &gameObject();
  while (root->parent()) root = root->parent();
  // Gathered from the topmost ancestor, so graphics outside this node's own subtree are coloured
  // too.
  std::vector<Graphic*> graphics;
  root->GetComponentsInChildren(graphics);
  for (Graphic* g : graphics) {
    if (g->colorRole.empty()) continue;
    if (auto c = ThemeColor(&engine(), g->colorRole)) {
      // A negative roleAlpha keeps the alpha of the theme colour.
      if (g->roleAlpha >= 0) c->a = g->roleAlpha;
      g->color = *c;
    }
    Claim(g);
  }
}

void VideoPanel::ActivateDot(int a) {
  const Theme* theme = engine().Service<Theme>();
  if (!theme) return;
  const bool dark = theme->IsDark();
  for (int i = 0; i < kPages; ++i) {
    if (!dots[i]) continue;
    if (i == a)
      dots[i]->color = dark ? theme->DarkCard() : theme->Dark();
    else
      dots[i]->color = dark ? theme->DarkInk() : theme->Medium();
  }
}

void VideoPanel::ChangeUIColor() {
  const Theme* theme = engine().Service<Theme>();
  if (!theme) return;
  const bool dark = theme->IsDark();
  // Marks the first page whatever currentNumber is, which fits the call from OnEnable, where the
  // count has just been reset.
  ActivateDot(0);
  for (Text* t : {nextText, skipText, titleText})
    if (t) t->color = theme->Dark();
  for (Text* t : mainText) t->color = dark ? theme->TextOnDark() : theme->TextOnLight();
  for (Image* b : backs) b->color = dark ? theme->DarkCard() : theme->LightButton();
}

void VideoPanel::PlayFirstVideo() {
  // Renderers subscribe in their own OnEnable, so those enabled by now receive this.
  if (GameEvents* gameEvents = engine().Service<GameEvents>()) gameEvents->PlayVideo.Raise(0);
}

void VideoPanel::Deactivate() {
  gameObject().SetActive(false);
}

// firstSlot must lie between 0 and 3: the last card then stands at most in slot 3 + 3 = 6, the end
// of the array.
void VideoPanel::SlideTo(int firstSlot) {
  for (int j = 0; j < kPages; ++j) {
    if (!cards[j]) continue;
    // From wherever the card stands: a press during a slide starts the next one from there.
    const std::string tag = "slide" + std::to_string(cards[j]->id());
    engine().tweens().StopByTag(tag);
    engine()
        .tweens()
        .MoveAnchored(*cards[j], initialPositions[firstSlot + j], kSlideSeconds)
        .SetTag(tag);
  }
}

void VideoPanel::OnNextClick() {
  GameEvents* gameEvents = engine().Service<GameEvents>();
  Progress* progress = engine().Service<Progress>();
  const int n = currentNumber;
  // Counts every press, so after the fourth no branch matches and extra presses cannot close the
  // panel or start the level twice.
  currentNumber = n + 1;
  if (n >= 0 && n <= 2) {
    if (n == 2 && nextText) nextText->text = "PLAY";
    // For n = 0 the row starts at slot 2 and card 1 reaches the centre, 2 + 1 = 3; for n = 2 it
    // starts at slot 0 and card 3 does.
    SlideTo(kCentre - 1 - n);
    if (gameEvents) {
      gameEvents->PlayVideo.Raise(n + 1);
      gameEvents->PauseVideo.Raise(n);
    }
    ActivateDot(n + 1);
  } else if (n == 3 && gameEvents) {
    // Scene 0 has a level to start; in other scenes the level is already there, so only the panel
    // closes.
    if (engine().activeSceneIndex() != 0)
      gameEvents->ClosePanel.Raise(PanelType::Tutorial);
    else
      progress->Play();  // loads the level, which ends the tutorial with the menu
  }
}

void VideoPanel::FromTemplate(ComponentContext& ctx) {
  auto& c = ctx.object().AddComponent<VideoPanel>();
  c.cards = Exactly<VideoPanel::kPages, GameObject>(ctx, "cards");
  c.positions = Exactly<VideoPanel::kSlots, GameObject>(ctx, "positions");
  c.dots = Exactly<VideoPanel::kPages, Image>(ctx, "dots");
  c.backs = ClaimedGraphics<Image>(ctx, "backs");
  c.mainText = ClaimedGraphics<Text>(ctx, "mainText");
  c.nextText = &ctx.NodeComponent<Text>("nextText");
  c.skipText = &ctx.NodeComponent<Text>("skipText");
  c.titleText = &ctx.NodeComponent<Text>("titleText");
  for (Graphic* g : {c.nextText, c.skipText, c.titleText}) Claim(g);
  EnsureButton(ctx.Node("nextButton")).onClick.Add([&c] { c.OnNextClick(); });
}

}  // namespace kelvo
