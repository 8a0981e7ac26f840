/*
 * Keeps one instance that listens for activated links and reports the referrer they name to
 * ApiManager. Awake handles the launch link as well as later activations; a link that finds no
 * ApiManager is stored and tried again after two seconds.
 */
#include "online/firebase_manager.h"

#include "online/api_manager.h"
#include "online/referral_link.h"
#include "platform/core/log.h"
#include "platform/core/singleton.h"
#include "platform/services/deep_links.h"

namespace kelvo {

FirebaseManager* FirebaseManager::Instance = nullptr;

void FirebaseManager::Awake() {
  // An object that does not win the claim leaves before subscribing, so a link is not handled
  // twice.
  if (!ClaimInstance(Instance, this)) return;
  token_ = DeepLinks::Activated().Add([this](std::string url) { onDeepLinkActivated(url); });
  if (!DeepLinks::LaunchLink().empty()) onDeepLinkActivated(DeepLinks::LaunchLink());
}

void FirebaseManager::OnDestroy() {
  // Such an object holds no subscription, so it must not touch the token or the instance.
  if (Instance != this) return;
  DeepLinks::Activated().Remove(token_);
  ReleaseInstance(Instance, this);
}

void FirebaseManager::onDeepLinkActivated(const std::string& url) {
  deeplinkUrl = url;
  // A link can arrive before the managers exist; the backend client is the one it needs.
  ApiManager* backend = engine().Service<ApiManager>();
  if (!backend) {
    Invoke("AgainRefer", 2.0f, [this] { AgainRefer(); });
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

void FirebaseManager::AgainRefer() {
  onDeepLinkActivated(deeplinkUrl);
}

}  // namespace kelvo
