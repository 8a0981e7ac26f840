#pragma once
// The consent panel of the first start: says what personalised ads are and links to the
// privacy policy and the terms. It stands on the panel stack while shown; the back key
// leaves it alone.
#include "platform/core/engine.h"

namespace kelvo {

class PersonalizeAds : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;

  void AcceptPrivacyPolicy();
  void OpenPrivacyPolicy();
  void OpenTermsOfServices();
};

}  // namespace kelvo
