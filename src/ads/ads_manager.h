#pragma once
// Interstitial advertisements: keeps one loaded, shows it on request or after every third
// finished level, and hands out the reward when the player closes it.
#include "platform/core/engine.h"
#include "platform/services/ads.h"
#include "state/game_types.h"

namespace kelvo {

class GameManager;

class AdsManager : public Component {
 public:
  static AdsManager* Instance;

  AdStatus interstitialAdState = AdStatus::None;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  bool IsInterstitialReady();
  void DisplayInterstitial(AdFor adFor);
  // For binding to buttons.
  void AdForHelpCoins() { DisplayInterstitial(AdFor::Help); }
  // After a finished level: every third one shows an ad, unless ads are off for good.
  void ShowForNoneIntertitalAd();

  // Tells the service the player's answer about personalised ads (none yet: not personalised).
  void ApplyConsent();

  void LoadInterstitalAd(bool immediatly);
  void LoadIAD();
  void RewardUser();

  // The service's events.
  void InterstitialAdReadyEvent();
  void InterstitialAdLoadFailedEvent(const AdError& error);
  void InterstitialAdShowSucceededEvent() {}
  void InterstitialAdShowFailedEvent(const AdError& error);
  void InterstitialAdClickedEvent() {}
  void InterstitialAdOpenedEvent() {}
  void InterstitialAdClosedEvent();

  static constexpr float kRetrySeconds = 10;

 private:
  void Subscribe();
  void Unsubscribe();

  AdService* service_ = nullptr;
  EventSubscription consentToken_;
  EventToken tokens_[7] = {};
};

}  // namespace kelvo
