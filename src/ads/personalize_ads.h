#pragma once
// The consent panel, shown at every start until the player answers: personalised ads or
// not, with links to the privacy policy and the terms. Only a press of one of its two answers
// records consent. It stands on the panel stack while shown; the back key leaves it alone.
#include "platform/core/engine.h"

namespace kelvo {

class PersonalizeAds : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;

  // Personalised ads.
  void AcceptPrivacyPolicy();
  // Ads that are not personalised.
  void DeclinePersonalisedAds();
  void OpenPrivacyPolicy();
  void OpenTermsOfServices();

 private:
  void Answer(bool personalised);
};

}  // namespace kelvo
