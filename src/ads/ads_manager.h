#pragma once
// Interstitial advertisements: keeps one loaded, shows it on request or after every third
// finished level, and hands out the reward when the player closes it.
#include "platform/core/engine.h"
#include "platform/services/ads.h"
#include "state/game_types.h"

namespace kelvo {

class AdsManager : public Component {
 public:
  AdStatus interstitialAdState = AdStatus::None;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  bool IsInterstitialReady();
  void DisplayInterstitial(AdFor adFor);
  // For binding to buttons.
  void ShowAdForHelp() { DisplayInterstitial(AdFor::Help); }
  // Counts a finished level: every third one shows an ad, unless ads are off for good.
  void CountLevelEnd();

  // Tells the service the player's answer about personalised ads (none yet: not personalised).
  void ApplyConsent();

  // Asks for an ad unless one is ready or loading: now, or once after kRetrySeconds.
  void LoadInterstitial(bool now);
  void StartLoad();
  void RewardUser();

  // The service's events.
  void OnInterstitialReady();
  void OnInterstitialLoadFailed(const AdError& error);
  void OnInterstitialShowFailed(const AdError& error);
  void OnInterstitialClosed();

  static constexpr float kRetrySeconds = 10;

 private:
  void Subscribe();

  AdService* service_ = nullptr;
  EventSubscription consentToken_;
  EventSubscription ready_, loadFailed_, showFailed_, closed_;
};

}  // namespace kelvo
