#pragma once
// The ad mediation service: consent, initialisation and one interstitial at a time. Every
// event is raised inside the frame loop, never from another thread and never from inside the
// call that caused it, so a handler may call the service again.
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/event.h"

namespace kelvo {

enum class AdUnit { Interstitial };

struct AdError {
  int code = 0;
  std::string description;
};

class AdService : public Component {
 public:
  // The service the game talks to; set while one exists (tests may install their own).
  static AdService* Instance;

  void Awake() override;
  void OnDestroy() override;

  virtual void SetConsent(bool consent) = 0;
  virtual void SetMetaData(const std::string& key, const std::string& value) = 0;
  virtual void Init(const std::string& appKey, const std::vector<AdUnit>& units) = 0;
  // A diagnostic that only logs.
  virtual void ValidateIntegration() = 0;
  virtual void LoadInterstitial() = 0;
  virtual bool IsInterstitialReady() const = 0;
  virtual void ShowInterstitial() = 0;
  // The application went to the background (true) or came back (false).
  virtual void SetPaused(bool paused) = 0;
  // Whether an interstitial covers the screen now.
  virtual bool IsShowing() const = 0;

  Event<> onInterstitialAdReadyEvent;
  Event<AdError> onInterstitialAdLoadFailedEvent;
  Event<> onInterstitialAdShowSucceededEvent;
  Event<AdError> onInterstitialAdShowFailedEvent;
  Event<> onInterstitialAdClickedEvent;
  Event<> onInterstitialAdOpenedEvent;
  Event<> onInterstitialAdClosedEvent;
};

// The running service, creating our own house-ad service when none exists.
AdService& EnsureAdService(Engine& engine);

}  // namespace kelvo
