/*
 * Ties one clip to one tutorial page: while enabled it hears every PlayVideo and PauseVideo event
 * and acts on those whose number equals num. Disabling drops both subscriptions.
 */
#include "menus/video_renderer_script.h"

#include "menus/video_panel.h"
#include "state/game_events.h"
#include "state/template_fields.h"

namespace kelvo {

void VideoRendererScript::OnEnable() {
  GameEvents* gameEvents = engine().Service<GameEvents>();
  if (!gameEvents) return;
  playToken_ = gameEvents->PlayVideo.Subscribe([this](int a) { Play(a); });
  pauseToken_ = gameEvents->PauseVideo.Subscribe([this](int a) { Stop(a); });
}

void VideoRendererScript::OnDisable() {
  playToken_.Reset();
  pauseToken_.Reset();
}

void VideoRendererScript::Play(int a) {
  if (a == num && videoPlayer) videoPlayer->Play();
}

void VideoRendererScript::Stop(int a) {
  // Pauses the player, despite the method's name.
  if (a == num && videoPlayer) videoPlayer->Pause();
}

void VideoRendererScript::FromTemplate(ComponentContext& ctx) {
  auto& c = ctx.object().AddComponent<VideoRendererScript>();
  c.num = ctx.Int("num");
  // The panel raises page numbers 0 to 3, so a clip with another number would never play.
  if (c.num < 0 || c.num >= VideoPanel::kPages) throw TemplateFault{"'num' is no page"};
  c.videoPlayer = &ctx.NodeComponent<VideoPlayer>("videoPlayer");
}

}  // namespace kelvo
