/*
 * Listens to the game manager's play and pause events while enabled, and passes on to its video
 * player only those whose number equals num.
 */
#include "menus/video_renderer_script.h"

#include "state/game_manager.h"

namespace kelvo {

void VideoRendererScript::OnEnable() {
  GameManager* gm = GameManager::Instance;
  if (!gm) return;
  playToken_ = gm->PlayVideo.Add([this](int a) { Play(a); });
  pauseToken_ = gm->PauseVideo.Add([this](int a) { Stop(a); });
}

void VideoRendererScript::OnDisable() {
  // Looked up again, as the manager may have gone since OnEnable.
  if (GameManager* gm = GameManager::Instance) {
    if (playToken_) gm->PlayVideo.Remove(playToken_);
    if (pauseToken_) gm->PauseVideo.Remove(pauseToken_);
  }
  playToken_ = pauseToken_ = 0;
}

void VideoRendererScript::Play(int a) {
  if (a == num && videoPlayer) videoPlayer->Play();
}

void VideoRendererScript::Stop(int a) {
  if (a == num && videoPlayer) videoPlayer->Pause();
}

}  // namespace kelvo
