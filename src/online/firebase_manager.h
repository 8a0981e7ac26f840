#pragma once
// The deep-link receiver: a link that opened the game or reached it names the player who
// invited this one.
#include <string>

#include "platform/core/engine.h"
#include "platform/core/event.h"

namespace kelvo {

class FirebaseManager : public Component {
 public:
  static FirebaseManager* Instance;

  std::string deeplinkUrl;  // the last link received

  void Awake() override;
  void OnDestroy() override;
  void onDeepLinkActivated(const std::string& url);
  void AgainRefer();

 private:
  EventToken token_{};
};

}  // namespace kelvo
