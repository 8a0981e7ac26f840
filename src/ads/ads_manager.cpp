#include "ads/ads_manager.h"

#include "online/api_manager.h"
#include "platform/log.h"
#include "state/game_manager.h"

namespace kelvo {

AdsManager* AdsManager::Instance = nullptr;

void AdsManager::Awake() {
  if (Instance) {
    gameObject().SetActive(false);
    engine().Destroy(&gameObject());
    return;
  }
  Instance = this;
  engine().DontDestroyOnLoad(&gameObject());
}

void AdsManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void AdsManager::ShowForNoneIntertitalAd() {
  GameManager* gm = GameManager::Instance;
  if (!gm || gm->noAds) return;
  if (ApiManager::Instance && ApiManager::Instance->user.referredTo > 7) {
    // Enough referrals switch automatic ads off for good; this level end is not counted.
    gm->noAds = true;
    gm->SaveNoAdsData();
    return;
  }
  gm->gameTimePlayed += 1;
  if (gm->gameTimePlayed >= 3) {
    gm->gameTimePlayed = 0;
    DisplayInterstitial(AdFor::None);
  }
}

void AdsManager::DisplayInterstitial(AdFor adFor) {
  if (GameManager::Instance) GameManager::Instance->adFor = adFor;
  // No ad service yet: nothing is ready, so nothing is shown and nothing is rewarded.
  Log("Ads: would show an interstitial");
}

}  // namespace kelvo
