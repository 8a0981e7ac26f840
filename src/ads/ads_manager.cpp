#include "ads/ads_manager.h"

#include "ads/house_ad_card.h"
#include "online/api_manager.h"
#include "platform/core/log.h"
#include "platform/services/ads_house.h"
#include "state/build_settings.h"
#include "state/game_constants.h"
#include "state/game_events.h"
#include "state/player_settings.h"
#include "state/progress.h"
#include "state/stored_limits.h"

namespace kelvo {

namespace {
constexpr const char* kStartLoad = "StartLoad";
}  // namespace

void AdsManager::Awake() {
  service_ = &EnsureAdService(engine());
  if (auto* house = dynamic_cast<HouseAdService*>(service_); house && !house->cardContent)
    house->cardContent = BuildHouseAdCard;
  Subscribe();
}

void AdsManager::Start() {
  GameEvents* gameEvents = engine().Service<GameEvents>();
  if (gameEvents) gameEvents->adFor = AdFor::None;
  interstitialAdState = AdStatus::None;
  ApplyConsent();
  if (gameEvents) {
    consentToken_ = gameEvents->SettingSwitched.Subscribe([this](ButtonType b) {
      if (b == ButtonType::PersonalisedAds) ApplyConsent();
    });
  }
  service_->Init(Settings().adAppKey, {AdUnit::Interstitial});
  service_->ValidateIntegration();
  StartLoad();
}

void AdsManager::ApplyConsent() {
  // Until the player answers, ads are not personalised.
  const PlayerSettings* settings = engine().Service<PlayerSettings>();
  const bool personalised = settings && settings->adConsentAnswered && settings->adConsent;
  service_->SetConsent(personalised);
  service_->SetMetaData("do_not_sell", personalised ? "false" : "true");
}

void AdsManager::OnDestroy() {
  consentToken_.Reset();
  engine().Withdraw(this);
}

void AdsManager::OnApplicationPause(bool paused) {
  if (service_) service_->SetPaused(paused);
}

void AdsManager::Subscribe() {
  // The subscriptions end with this manager, or with the service when the whole engine is torn
  // down and it goes first.
  AdService& s = *service_;
  ready_ = s.onInterstitialAdReadyEvent.Subscribe([this] { OnInterstitialReady(); });
  loadFailed_ = s.onInterstitialAdLoadFailedEvent.Subscribe(
      [this](const AdError& e) { OnInterstitialLoadFailed(e); });
  showFailed_ = s.onInterstitialAdShowFailedEvent.Subscribe(
      [this](const AdError& e) { OnInterstitialShowFailed(e); });
  closed_ = s.onInterstitialAdClosedEvent.Subscribe([this] { OnInterstitialClosed(); });
}

void AdsManager::StartLoad() {
  service_->LoadInterstitial();
  interstitialAdState = AdStatus::Loading;
}

void AdsManager::LoadInterstitial(bool now) {
  if (service_->IsInterstitialReady()) return;
  if (interstitialAdState == AdStatus::Loading) return;
  if (now) {
    StartLoad();
    return;
  }
  // One pending retry at a time, counted from the first failure.
  if (interstitialAdState != AdStatus::Waiting && !IsInvoking(kStartLoad))
    Invoke(kStartLoad, kRetrySeconds, [this] { StartLoad(); });
  interstitialAdState = AdStatus::Waiting;
}

void AdsManager::OnInterstitialReady() {
  interstitialAdState = AdStatus::Loaded;
  // A retry still pending would ask for a load the service ignores while it holds an ad,
  // leaving the state at Loading with no load under way: no ad would ever load again.
  CancelInvoke(kStartLoad);
}

void AdsManager::OnInterstitialLoadFailed(const AdError& error) {
  Log("Ads: load failed " + std::to_string(error.code) + " " + error.description);
  interstitialAdState = AdStatus::None;
  LoadInterstitial(false);
}

void AdsManager::OnInterstitialShowFailed(const AdError& error) {
  Log("Ads: show failed " + std::to_string(error.code) + " " + error.description);
  interstitialAdState = AdStatus::None;
  LoadInterstitial(true);
}

void AdsManager::OnInterstitialClosed() {
  RewardUser();
  CancelInvoke(kStartLoad);
  LoadInterstitial(true);
}

bool AdsManager::IsInterstitialReady() {
  LoadInterstitial(true);
  return service_->IsInterstitialReady();
}

void AdsManager::DisplayInterstitial(AdFor adFor) {
  if (GameEvents* gameEvents = engine().Service<GameEvents>()) gameEvents->adFor = adFor;
  const bool ready = service_->IsInterstitialReady();
  Log(std::string("Ads: interstitial for ") + ToString(adFor) + (ready ? "" : ", none ready"));
  if (ready) {
    service_->ShowInterstitial();
  } else {
    LoadInterstitial(true);
  }
}

void AdsManager::RewardUser() {
  GameEvents* gameEvents = engine().Service<GameEvents>();
  Progress* progress = engine().Service<Progress>();
  if (!gameEvents) return;
  switch (gameEvents->adFor) {
    case AdFor::Help:
      progress->AddCoins(GameConstants::HELP_COINS);
      // The level gives the help the ad was watched for, with these coins.
      gameEvents->AdRewarded.Raise(AdFor::Help);
      break;
    case AdFor::TryAgain:
    case AdFor::Skip:
      gameEvents->AdRewarded.Raise(gameEvents->adFor);
      break;
    case AdFor::None:
      break;
  }
  gameEvents->CheckButtonText.Raise();
}

void AdsManager::CountLevelEnd() {
  Progress* progress = engine().Service<Progress>();
  if (!progress || progress->noAds) return;
  if (ApiManager::Referrals(engine()) > 7) {
    // Enough referrals switch automatic ads off for good; this level end is not counted.
    progress->noAds = true;
    progress->SaveNoAdsData();
    return;
  }
  using namespace StoredLimits;
  progress->gameTimePlayed = AddClamped(progress->gameTimePlayed, 1, 0, kGamesPerAd);
  if (progress->gameTimePlayed >= kGamesPerAd) {
    progress->gameTimePlayed = 0;
    DisplayInterstitial(AdFor::None);
  }
}

}  // namespace kelvo
