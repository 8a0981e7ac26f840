#include "ads/ad_actions.h"

#include "ads/ads_manager.h"
#include "state/game_manager.h"

namespace kelvo {

namespace {
void WatchAd(Engine& e) {
  AdsManager* ads = e.Service<AdsManager>();
  GameManager* gm = GameManager::Instance;
  if (!ads || !gm || !ads->IsInterstitialReady()) return;
  switch (gm->adFor) {
    case AdFor::Skip:
    case AdFor::TryAgain:
    case AdFor::Help:
      ads->DisplayInterstitial(gm->adFor);
      break;
    case AdFor::None:
      break;
  }
  gm->ClosePanel.Raise(PanelType::MiniShop);
}

constexpr ButtonAction kActions[] = {{"watchAd", WatchAd}};
}  // namespace

std::span<const ButtonAction> AdActions() {
  return kActions;
}

}  // namespace kelvo
