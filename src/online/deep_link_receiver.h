#pragma once
// The deep-link receiver: a link that opened the game or reached it names the player who
// invited this one, and the backend client is told.
#include <string>

#include "platform/core/engine.h"
#include "platform/core/event.h"

namespace kelvo {

class DeepLinkReceiver : public Component {
 public:
  std::string lastLink;  // the last link received

  void Awake() override;
  void OnDestroy() override;
  // Hands the link's referrer to the backend client (an empty link is none).
  void Receive(const std::string& url);
  // The last link again, once the backend client may be there.
  void RetryLastLink();

 private:
  EventSubscription activated_;
};

}  // namespace kelvo
