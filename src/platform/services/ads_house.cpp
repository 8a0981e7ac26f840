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
const Color kInk = Color::FromHex(0x24306E);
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
    for (Button* b : closers_) {
      b->interactable = true;
      b->gameObject().GetComponent<CanvasGroup>()->alpha = 1;
    }
  });
  NextFrame([this] {
    onInterstitialAdOpenedEvent.Raise();
    onInterstitialAdShowSucceededEvent.Raise();
  });
}

void HouseAdService::CloseOnPress(GameObject& button) {
  Button& b = AddButton(button, [this, &button] {
    if (button.GetComponent<Button>()->interactable) Close();
  });
  b.interactable = false;
  button.AddComponent<CanvasGroup>().alpha = 0.5f;
  closers_.push_back(&b);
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
  AddButton(card, [this] { onInterstitialAdClickedEvent.Raise(); });
  if (cardContent) cardContent(card, *this);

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
  closers_.clear();
  onInterstitialAdClosedEvent.Raise();
}

void HouseAdService::OnDestroy() {
  AdService::OnDestroy();
  if (card_) engine().input().SetKeyTaker(nullptr);
  card_ = close_ = nullptr;
  closers_.clear();
}

}  // namespace kelvo
