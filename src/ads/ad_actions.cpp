/*
 * Shows an interstitial for the reason held in GameEvents::adFor, then asks for the mini shop
 * panel to close, all as the named action "watchAd".
 */
#include "ads/ad_actions.h"

#include "ads/ads_manager.h"
#include "state/game_events.h"

namespace kelvo {

namespace {
void WatchAd(Engine& e) {
  AdsManager* ads = e.Service<AdsManager>();
  GameEvents* gameEvents = e.Service<GameEvents>();
  // The ready check comes last because it also starts a load when no ad is held.
  if (!ads || !gameEvents || !ads->IsInterstitialReady()) return;
  switch (gameEvents->adFor) {
    case AdFor::Skip:
    case AdFor::TryAgain:
    case AdFor::Help:
      ads->DisplayInterstitial(gameEvents->adFor);
      break;
    case AdFor::None:
      break;
  }
  gameEvents->ClosePanel.Raise(PanelType::MiniShop);
}

constexpr ButtonAction kActions[] = {{"watchAd", WatchAd}};
}  // namespace

std::span<const ButtonAction> AdActions() {
  return kActions;
}

}  // namespace kelvo
