/*
 * Takes activated links, extracts the referrer's id and passes it to ApiManager. While that
 * service is missing, the link waits in lastLink and Receive runs again every two seconds.
 */
#include "online/deep_link_receiver.h"

#include "online/api_manager.h"
#include "online/referral_link.h"
#include "platform/core/log.h"
#include "platform/services/deep_links.h"

namespace kelvo {

void DeepLinkReceiver::Awake() {
  activated_ = DeepLinks::Activated().Subscribe([this](std::string url) { Receive(url); });
}

void DeepLinkReceiver::OnDestroy() {
  activated_.Reset();
  engine().Withdraw(this);
}

void DeepLinkReceiver::Receive(const std::string& url) {
  if (url.empty()) return;
  // RetryLastLink passes lastLink itself, so this can be a self-assignment, which std::string
  // allows.
  lastLink = url;
  // A link can arrive before the managers exist; the backend client is the one it needs.
  ApiManager* backend = engine().Service<ApiManager>();
  if (!backend) {
    Invoke("RetryLastLink", 2.0f, [this] { RetryLastLink(); });
    return;
  }
  const std::optional<int> ref = ReferrerFromLink(url);
  if (!ref) return;
  if (*ref == backend->user.id) {
    Log("Deep link ignored: a player cannot refer themselves");
    return;
  }
  backend->ReferredByUser(*ref);
}

void DeepLinkReceiver::RetryLastLink() {
  // A newer link that came in during the wait has replaced the older one.
  Receive(lastLink);
}

}  // namespace kelvo
