#pragma once
// Interstitial advertisements. For now only the automatic ad's counter is real: no ad
// service is connected, so an ad that is due is only logged.
#include "platform/engine.h"
#include "state/game_types.h"

namespace kelvo {

class AdsManager : public Component {
 public:
  static AdsManager* Instance;

  AdStatus interstitialAdState = AdStatus::None;

  void Awake() override;
  void OnDestroy() override;

  // After a finished level: every third one shows an ad, unless ads are off for good.
  void ShowForNoneIntertitalAd();
  void DisplayInterstitial(AdFor adFor);
};

}  // namespace kelvo
