#include "platform/services/ads_house.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/ui/ui_builder.h"

namespace kelvo {

AdService* AdService::Instance = nullptr;

void AdService::Awake() {
  if (!Instance) Instance = this;
  engine().DontDestroyOnLoad(&gameObject());
}

void AdService::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

AdService& EnsureAdService(Engine& engine) {
  if (AdService::Instance) return *AdService::Instance;
  auto& service = engine.CreateObject("AdService").AddComponent<HouseAdService>();
  // Created inside a batch it wakes later: claim the place now so nobody makes a second one.
  AdService::Instance = &service;
  return service;
}

namespace {
// Error codes in the style mediation services use.
constexpr int kNoFill = 509;
constexpr int kNotInitialised = 510;
constexpr int kNotReady = 520;

const Color kBackdrop = Color::FromHex(0x24306E);
const Color kCard = Color::FromHex(0xFFF7E8);
const Color kInk = Color::FromHex(0x24306E);
const Color kCoral = Color::FromHex(0xF2664B);
const Color kGold = Color::FromHex(0xFFC83D);
constexpr Color kWhite{1, 1, 1, 1};
}  // namespace

void HouseAdService::SetConsent(bool consent) {
  consent_ = consent;
  Log(std::string("Ads: consent ") + (consent ? "given" : "withheld"));
}

void HouseAdService::SetMetaData(const std::string& key, const std::string& value) {
  metaData_[key] = value;
}

void HouseAdService::Init(const std::string& appKey, const std::vector<AdUnit>& units) {
  // The key identifies the app at the service; it stays out of the log all the same.
  initialised_ = !appKey.empty() && !units.empty();
  Log(initialised_ ? "Ads: initialised" : "Ads: not initialised, no app key");
}

void HouseAdService::ValidateIntegration() {
  Log(std::string("Ads: integration ") + (initialised_ ? "ok (house ads)" : "missing init"));
}

void HouseAdService::LoadInterstitial() {
  // One load at a time and one ad in hand; the next may load while one is on screen.
  if (loading_ || ready_) return;
  if (!initialised_) {
    NextFrame([this] {
      onInterstitialAdLoadFailedEvent.Raise({kNotInitialised, "Init not called"});
    });
    return;
  }
  loading_ = true;
  Invoke("HouseAdLoaded", loadSeconds, [this] {
    loading_ = false;
    if (failLoads) {
      onInterstitialAdLoadFailedEvent.Raise({kNoFill, "No ads to show"});
      return;
    }
    ready_ = true;
    onInterstitialAdReadyEvent.Raise();
  });
}

void HouseAdService::ShowInterstitial() {
  if (!ready_ || card_) {
    NextFrame([this] { onInterstitialAdShowFailedEvent.Raise({kNotReady, "No ad ready"}); });
    return;
  }
  ready_ = false;
  BuildCard();
  // Like a phone's ad activity, the ad owns the back key while it is on screen: it closes
  // the ad once the close button shows, and does nothing before.
  engine().input().SetKeyTaker([this](Key k) {
    if (k == Key::Back && closeButton()) Close();
  });
  Invoke("HouseAdClosable", closeAfterSeconds, [this] {
    if (close_) close_->SetActive(true);
  });
  NextFrame([this] {
    onInterstitialAdOpenedEvent.Raise();
    onInterstitialAdShowSucceededEvent.Raise();
  });
}

GameObject* HouseAdService::closeButton() const {
  return close_ && close_->activeInHierarchy() ? close_ : nullptr;
}

void HouseAdService::BuildCard() {
  Engine& e = engine();
  GameObject& root = CreateCanvas(e, "HouseAd", kSortingOrder);
  e.DontDestroyOnLoad(&root);
  card_ = &root;

  // The backdrop takes every pointer, so nothing under the ad can be tapped.
  GameObject& back = e.CreateObject("Backdrop", &root);
  back.AddRectTransform().Stretch();
  AddImage(back, kBackdrop, Sprite::Of(Shape::RoundRect), 0);

  GameObject& card = CreateUi(e, "Card", root, {0.5f, 0.5f}, {0, -20}, {860, 1240});
  AddImage(card, kCard, Sprite::Of(Shape::RoundRectShadow), 72);
  AddButton(card, [this] { onInterstitialAdClickedEvent.Raise(); });

  GameObject& halo = CreateUi(e, "Halo", card, {0.5f, 1}, {0, -300}, {440, 440});
  AddImage(halo, kGold.WithAlpha(0.25f), Sprite::Of(Shape::Circle), 0).raycastTarget = false;
  GameObject& coin = CreateUi(e, "Coin", card, {0.5f, 1}, {0, -300}, {340, 340});
  AddImage(coin, kGold, Sprite::Of(Shape::Coin), 0).raycastTarget = false;

  GameObject& title = CreateUi(e, "Title", card, {0.5f, 0.5f}, {0, -10}, {760, 200});
  AddText(title, "Kelvo", 170, kInk);
  GameObject& line = CreateUi(e, "Line", card, {0.5f, 0.5f}, {0, -170}, {760, 90});
  AddText(line, "Match three, clear the board!", 52, kInk.WithAlpha(0.85f));
  GameObject& line2 = CreateUi(e, "Line2", card, {0.5f, 0.5f}, {0, -260}, {760, 80});
  AddText(line2, "Thanks for playing with us.", 46, kInk.WithAlpha(0.6f));

  GameObject& pill = CreateUi(e, "Badge", card, {0.5f, 0}, {0, 170}, {520, 150});
  AddImage(pill, kCoral, Sprite::Of(Shape::Pill), 75).raycastTarget = false;
  GameObject& label = CreateUi(e, "Label", pill, {0.5f, 0.5f}, {0, 0}, {520, 150});
  AddText(label, "KEEP PLAYING", 60, kWhite);

  GameObject& tag = CreateUi(e, "AdTag", root, {0, 1}, {110, -110}, {120, 70});
  AddImage(tag, kWhite.WithAlpha(0.2f), Sprite::Of(Shape::Pill), 35).raycastTarget = false;
  GameObject& tagText = CreateUi(e, "Text", tag, {0.5f, 0.5f}, {0, 0}, {120, 70});
  AddText(tagText, "AD", 40, kWhite);

  close_ = &CreateUi(e, "CloseButton", root, {1, 1}, {-110, -110}, {130, 130});
  AddImage(*close_, kWhite, Sprite::Of(Shape::Circle), 0);
  AddButton(*close_, [this] { Close(); });
  GameObject& cross = CreateUi(e, "Cross", *close_, {0.5f, 0.5f}, {0, 0}, {130, 130});
  AddText(cross, "X", 70, kInk);
  close_->SetActive(false);
}

void HouseAdService::Close() {
  if (!card_) return;
  CancelInvoke("HouseAdClosable");
  engine().input().SetKeyTaker(nullptr);
  engine().Destroy(card_);
  card_ = close_ = nullptr;
  onInterstitialAdClosedEvent.Raise();
}

void HouseAdService::OnDestroy() {
  AdService::OnDestroy();
  if (card_) engine().input().SetKeyTaker(nullptr);
  card_ = close_ = nullptr;
}

}  // namespace kelvo
