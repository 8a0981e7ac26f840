#pragma once
// Plays and pauses one tutorial card's clip when the panel names its page.
#include "platform/video/video_player.h"

namespace kelvo {

class VideoRendererScript : public Component {
 public:
  int num = 0;  // the page whose clip this plays
  VideoPlayer* videoPlayer = nullptr;

  void OnEnable() override;
  void OnDisable() override;
  void Play(int a);
  void Stop(int a);

 private:
  EventToken playToken_ = 0, pauseToken_ = 0;
};

}  // namespace kelvo
