#pragma once
// Plays and pauses one tutorial card's clip when the panel names its page.
#include "platform/video/video_player.h"

namespace kelvo {

class ComponentContext;

class VideoRendererScript : public Component {
 public:
  // Adds one to the template node, with the fields the template gives.
  static void FromTemplate(ComponentContext& ctx);
  int num = 0;  // the page whose clip this plays
  VideoPlayer* videoPlayer = nullptr;

  void OnEnable() override;
  void OnDisable() override;
  void Play(int a);
  void Stop(int a);

 private:
  EventSubscription playToken_, pauseToken_;
};

}  // namespace kelvo
