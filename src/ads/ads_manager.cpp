#include "ads/ads_manager.h"

#include "ads/house_ad_card.h"
#include "online/api_manager.h"
#include "platform/core/log.h"
#include "platform/core/singleton.h"
#include "platform/services/ads_house.h"
#include "state/build_settings.h"
#include "state/game_constants.h"
#include "state/game_manager.h"
#include "state/stored_limits.h"

namespace kelvo {

AdsManager* AdsManager::Instance = nullptr;

namespace {
constexpr const char* kLoadIAD = "LoadIAD";
}  // namespace

void AdsManager::Awake() {
  if (!ClaimInstance(Instance, this)) return;
  service_ = &EnsureAdService(engine());
  if (auto* house = dynamic_cast<HouseAdService*>(service_); house && !house->cardContent)
    house->cardContent = BuildHouseAdCard;
  Subscribe();
}

void AdsManager::Start() {
  if (Instance != this) return;
  GameManager* gm = GameManager::Instance;
  if (gm) gm->adFor = AdFor::None;
  interstitialAdState = AdStatus::None;
  ApplyConsent();
  if (gm) {
    consentToken_ = gm->OnFlipButtonUpdate.Subscribe([this](ButtonType b) {
      if (b == ButtonType::PersonalisedAds) ApplyConsent();
    });
  }
  service_->Init(Settings().adAppKey, {AdUnit::Interstitial});
  service_->ValidateIntegration();
  LoadIAD();
}

void AdsManager::ApplyConsent() {
  // Until the player answers, ads are not personalised.
  const GameManager* gm = GameManager::Instance;
  const bool personalised = gm && gm->adConsentAnswered && gm->adConsent;
  service_->SetConsent(personalised);
  service_->SetMetaData("do_not_sell", personalised ? "false" : "true");
}

void AdsManager::OnDestroy() {
  if (Instance != this) return;
  consentToken_.Reset();
  Unsubscribe();
  Instance = nullptr;
}

void AdsManager::OnApplicationPause(bool paused) {
  if (Instance == this && service_) service_->SetPaused(paused);
}

void AdsManager::Subscribe() {
  AdService& s = *service_;
  tokens_[0] = s.onInterstitialAdReadyEvent.Add([this] { InterstitialAdReadyEvent(); });
  tokens_[1] = s.onInterstitialAdLoadFailedEvent.Add(
      [this](const AdError& e) { InterstitialAdLoadFailedEvent(e); });
  tokens_[2] =
      s.onInterstitialAdShowSucceededEvent.Add([this] { InterstitialAdShowSucceededEvent(); });
  tokens_[3] = s.onInterstitialAdShowFailedEvent.Add(
      [this](const AdError& e) { InterstitialAdShowFailedEvent(e); });
  tokens_[4] = s.onInterstitialAdClickedEvent.Add([this] { InterstitialAdClickedEvent(); });
  tokens_[5] = s.onInterstitialAdOpenedEvent.Add([this] { InterstitialAdOpenedEvent(); });
  tokens_[6] = s.onInterstitialAdClosedEvent.Add([this] { InterstitialAdClosedEvent(); });
}

void AdsManager::Unsubscribe() {
  // The service may have gone first when the whole engine is torn down.
  if (!service_ || AdService::Instance != service_) return;
  AdService& s = *service_;
  s.onInterstitialAdReadyEvent.Remove(tokens_[0]);
  s.onInterstitialAdLoadFailedEvent.Remove(tokens_[1]);
  s.onInterstitialAdShowSucceededEvent.Remove(tokens_[2]);
  s.onInterstitialAdShowFailedEvent.Remove(tokens_[3]);
  s.onInterstitialAdClickedEvent.Remove(tokens_[4]);
  s.onInterstitialAdOpenedEvent.Remove(tokens_[5]);
  s.onInterstitialAdClosedEvent.Remove(tokens_[6]);
}

void AdsManager::LoadIAD() {
  service_->LoadInterstitial();
  interstitialAdState = AdStatus::Loading;
}

void AdsManager::LoadInterstitalAd(bool immediatly) {
  if (service_->IsInterstitialReady()) return;
  if (interstitialAdState == AdStatus::Loading) return;
  if (immediatly) {
    LoadIAD();
    return;
  }
  // One pending retry at a time, counted from the first failure.
  if (interstitialAdState != AdStatus::Waiting && !IsInvoking(kLoadIAD))
    Invoke(kLoadIAD, kRetrySeconds, [this] { LoadIAD(); });
  interstitialAdState = AdStatus::Waiting;
}

void AdsManager::InterstitialAdReadyEvent() {
  interstitialAdState = AdStatus::Loaded;
  // A retry still pending would ask for a load the service ignores while it holds an ad,
  // leaving the state at Loading with no load under way: no ad would ever load again.
  CancelInvoke(kLoadIAD);
}

void AdsManager::InterstitialAdLoadFailedEvent(const AdError& error) {
  Log("Ads: load failed " + std::to_string(error.code) + " " + error.description);
  interstitialAdState = AdStatus::None;
  LoadInterstitalAd(false);
}

void AdsManager::InterstitialAdShowFailedEvent(const AdError& error) {
  Log("Ads: show failed " + std::to_string(error.code) + " " + error.description);
  interstitialAdState = AdStatus::None;
  LoadInterstitalAd(true);
}

void AdsManager::InterstitialAdClosedEvent() {
  RewardUser();
  CancelInvoke(kLoadIAD);
  LoadInterstitalAd(true);
}

bool AdsManager::IsInterstitialReady() {
  LoadInterstitalAd(true);
  return service_->IsInterstitialReady();
}

void AdsManager::DisplayInterstitial(AdFor adFor) {
  if (GameManager::Instance) GameManager::Instance->adFor = adFor;
  const bool ready = service_->IsInterstitialReady();
  Log(std::string("Ads: interstitial for ") + ToString(adFor) + (ready ? "" : ", none ready"));
  if (ready) {
    service_->ShowInterstitial();
  } else {
    LoadInterstitalAd(true);
  }
}

void AdsManager::RewardUser() {
  GameManager* gm = GameManager::Instance;
  if (!gm) return;
  switch (gm->adFor) {
    case AdFor::Help:
      gm->AddCoins(GameConstants::HELP_COINS);
      // The level gives the help the ad was watched for, with these coins.
      gm->AdRewarded.Raise(AdFor::Help);
      break;
    case AdFor::TryAgain:
    case AdFor::Skip:
      gm->AdRewarded.Raise(gm->adFor);
      break;
    case AdFor::None:
      break;
  }
  gm->CheckButtonText.Raise();
}

void AdsManager::ShowForNoneIntertitalAd() {
  GameManager* gm = GameManager::Instance;
  if (!gm || gm->noAds) return;
  if (ApiManager::Referrals(engine()) > 7) {
    // Enough referrals switch automatic ads off for good; this level end is not counted.
    gm->noAds = true;
    gm->SaveNoAdsData();
    return;
  }
  using namespace StoredLimits;
  gm->gameTimePlayed = AddClamped(gm->gameTimePlayed, 1, 0, kGamesPerAd);
  if (gm->gameTimePlayed >= kGamesPerAd) {
    gm->gameTimePlayed = 0;
    DisplayInterstitial(AdFor::None);
  }
}

}  // namespace kelvo
