/*
 * Shows an interstitial for the reason held in GameManager::adFor, then raises ClosePanel for the
 * mini shop; with AdFor::None the panel closes without an ad.
 */
#include "ads/ad_show_button_script.h"

#include "ads/ads_manager.h"
#include "state/game_manager.h"

namespace kelvo {

void AdShowButtonScript::OnButtonClick() {
  AdsManager* ads = engine().Service<AdsManager>();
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

}  // namespace kelvo
