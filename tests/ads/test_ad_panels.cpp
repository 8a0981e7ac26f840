// The offer panel's text and watch-ad button, and the consent panel from its template.
#include <nlohmann/json.hpp>

#include "ads/ads_components.h"
#include "ads/mini_shoppanel_script.h"
#include "ads/personalize_ads.h"
#include "ads_fixture.h"
#include "platform/services/browser.h"
#include "platform/ui/ui_template.h"
#include "state/build_settings.h"
#include "state/game_config.h"

namespace kelvo::testing {
namespace {

// A bare offer panel: the item line and the watch-ad button, as the level's template has them.
const char* kOfferPanel = R"({
  "name": "Offer", "rect": { "stretch": 0 }, "canvas": { "sortingOrder": 50 },
  "components": [ { "type": "MiniShoppanelScript", "itemText": "Item" } ],
  "children": [
    { "name": "Item", "rect": { "anchor": [0.5, 0.7], "size": [600, 100] },
      "text": { "text": "FREE STUFF", "size": 60 } },
    { "name": "Watch", "rect": { "anchor": [0.5, 0.3], "size": [500, 160] },
      "image": { "sprite": "Pill", "color": "#3DBE7A" },
      "components": [ { "type": "AdShowButtonScript" } ] }
  ] })";

// Builds panels from templates against a registry holding the ads components, and records in
// `closed` the panels the hub is asked to close.
class AdPanelTest : public AdsTest {
 protected:
  ComponentRegistry registry;
  std::vector<PanelType> closed;

  AdPanelTest() { RegisterAdsComponents(registry); }

  // Returns null when the template fails. The check inside is an EXPECT because ASSERT needs a
  // function returning void, so callers that could get null should assert on the result
  // themselves. The step gives the new components a frame before the test looks at them.
  GameObject* Offer() {
    UiTemplate t{"Offer", "offer.json", nlohmann::json::parse(kOfferPanel)};
    auto root = InstantiateUiTemplate(engine, t, registry);
    EXPECT_TRUE(root) << root.Error();
    engine.Step();
    return root ? *root : nullptr;
  }
  // Call it once per test: a second listener would record each close twice.
  void ListenForClose() {
    hub().ClosePanel.Add([this](PanelType p) { closed.push_back(p); });
  }
};

TEST_F(AdPanelTest, ItemTextNamesWhatTheAdBuys) {
  struct Case {
    AdFor why;
    AbilityType help;  // the help an ad for Help is watched for
    const char* text;
  };
  // adHelp matters only beside AdFor::Help, where None stands for the coins. The last row expects
  // the template's own "FREE STUFF", which shows that the script leaves the text alone when no
  // reason is set.
  const Case cases[] = {{AdFor::Help, AbilityType::None, "50 COINS"},
                        {AdFor::Help, AbilityType::Undo, "AN UNDO"},
                        {AdFor::Help, AbilityType::Shuffle, "A SHUFFLE"},
                        {AdFor::Help, AbilityType::Hint, "A HINT"},
                        {AdFor::TryAgain, AbilityType::None, "EXTRA CHANCE"},
                        {AdFor::Skip, AbilityType::None, "SKIP LEVEL"},
                        {AdFor::None, AbilityType::None, "FREE STUFF"}};
  Start();
  for (auto [why, help, text] : cases) {
    SCOPED_TRACE(text);
    // The reason is set before the panel is built, and each case builds its own panel, so no text
    // carries over from the case before.
    hub().adFor = why;
    hub().adHelp = help;
    GameObject* root = Offer();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Find("Item")->GetComponent<Text>()->text, text);
    engine.Destroy(root);
    engine.Step();
  }
}

TEST_F(AdPanelTest, WatchButtonWithNoAdReadyOnlyStartsALoad) {
  Start();
  // With the state at None and the fake service not ready, the tap may only ask for a load.
  // Comparing the whole call list also rules out a Show or a second Load.
  ads().interstitialAdState = AdStatus::None;
  hub().adFor = AdFor::Help;
  GameObject* root = Offer();
  ListenForClose();
  TapUi(*root->Find("Watch"));
  EXPECT_EQ(service.calls, std::vector<std::string>{"Load"});
  EXPECT_TRUE(closed.empty()) << "the panel stays open to try again";
}

// One panel serves all four cases, since closing is observed as the hub's event. With AdFor::None
// no ad is shown, yet the panel is still asked to close.
TEST_F(AdPanelTest, WatchButtonShowsTheAdForTheHelpAndClosesThePanel) {
  const std::pair<AdFor, int> cases[] = {
      {AdFor::Help, 1}, {AdFor::TryAgain, 1}, {AdFor::Skip, 1}, {AdFor::None, 0}};
  Start();
  GameObject* root = Offer();
  ListenForClose();
  for (auto [why, shows] : cases) {
    SCOPED_TRACE(static_cast<int>(why));
    service.calls.clear();
    closed.clear();
    // Set again in each round because the fake's ShowInterstitial clears it.
    service.ready = true;
    hub().adFor = why;
    TapUi(*root->Find("Watch"));
    EXPECT_EQ(service.Count("Show"), shows);
    // The tap must leave the reason in place while the ad is still to finish.
    EXPECT_EQ(hub().adFor, why);
    EXPECT_EQ(closed, std::vector<PanelType>{PanelType::MiniShop});
  }
}

// Uses the shipped "Personalize Ads" template rather than one written in the test, so the node
// names looked up below must exist there.
class ConsentPanelTest : public AdPanelTest {
 protected:
  GameObject* Panel() {
    UiTemplateLibrary library(Config().dataDir + "/panels", registry);
    GameObject* root = library.Create(engine, "Personalize Ads");
    engine.Step();
    return root;
  }
  // Counts the entries instead of looking for one, so a panel pushed twice would be noticed.
  int OnStack() {
    return static_cast<int>(
        std::count(hub().panelTypes.begin(), hub().panelTypes.end(), PanelType::PersonalizeAds));
  }
};

TEST_F(ConsentPanelTest, StandsOnTheStackWhileShownAndLinksToBothDocuments) {
  Start();
  GameObject* root = Panel();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(OnStack(), 1);
  EXPECT_EQ(hub().panelTypes.back(), PanelType::PersonalizeAds);

  // The checks index from the count taken here, so links opened earlier do not matter.
  const std::size_t before = OpenedUrls().size();
  TapUi(*root->Find("PrivacyLink"));
  TapUi(*root->Find("TermsLink"));
  ASSERT_EQ(OpenedUrls().size(), before + 2);
  EXPECT_EQ(OpenedUrls()[before], Settings().privacyPolicyUrl);
  EXPECT_EQ(OpenedUrls()[before + 1], Settings().termsOfServiceUrl);
  // Following a link must not count as accepting; only the button below hides the panel.
  EXPECT_TRUE(root->activeSelf());

  TapUi(*root->Find("AcceptButton"));
  EXPECT_FALSE(root->activeSelf());
  EXPECT_EQ(OnStack(), 0);
}

// The stack starts with a PersonalizeAds entry, showing the panel adds a second, and Exit goes on
// top, making four. Accepting must leave three: one PersonalizeAds entry goes, while the other and
// the Exit above it stay. Removing every match would leave two, and popping the top would lose
// Exit.
TEST_F(ConsentPanelTest, HidingTakesOnlyItsOwnEntryOffTheStack) {
  Start();
  hub().panelTypes = {PanelType::Settings, PanelType::PersonalizeAds};
  GameObject* root = Panel();
  hub().panelTypes.push_back(PanelType::Exit);
  root->GetComponent<PersonalizeAds>()->AcceptPrivacyPolicy();
  EXPECT_EQ(hub().panelTypes, (std::vector<PanelType>{PanelType::Settings,
                                                      PanelType::PersonalizeAds, PanelType::Exit}));
}

}  // namespace
}  // namespace kelvo::testing
