#include "ads/ads_components.h"

#include "ads/ad_actions.h"
#include "ads/mini_shoppanel_script.h"
#include "ads/personalize_ads.h"

namespace kelvo {

void RegisterAdsComponents(ComponentRegistry& registry) {
  registry.Register("MiniShoppanelScript", [](ComponentContext& c) {
    auto& script = c.object().AddComponent<MiniShoppanelScript>();
    script.itemText = &c.NodeComponent<Text>("itemText");
  });
  // The watch-ad button's type from when it was a class of its own.
  registry.Register("AdShowButtonScript", [](ComponentContext& c) {
    AddActionButton(c.object(), *FindAction(AdActions(), "watchAd"));
  });
  // Its buttons are named by the fields acceptButton, declineButton, privacyButton and
  // termsButton.
  registry.Register("PersonalizeAds", [](ComponentContext& c) {
    auto& panel = c.object().AddComponent<PersonalizeAds>();
    EnsureButton(c.Node("acceptButton")).onClick.Add([&panel] { panel.AcceptPrivacyPolicy(); });
    EnsureButton(c.Node("declineButton")).onClick.Add([&panel] { panel.DeclinePersonalisedAds(); });
    EnsureButton(c.Node("privacyButton")).onClick.Add([&panel] { panel.OpenPrivacyPolicy(); });
    EnsureButton(c.Node("termsButton")).onClick.Add([&panel] { panel.OpenTermsOfServices(); });
  });
}

}  // namespace kelvo
