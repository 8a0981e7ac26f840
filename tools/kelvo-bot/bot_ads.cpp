// The bot and the ads: the offer panel's watch-ad button and the house ad's close button,
// pressed through the input path like every other button; the ad state in the trace.
#include <nlohmann/json.hpp>
#include <ostream>

#include "ads/ads_manager.h"
#include "ads/personalize_ads.h"
#include "app/game_app.h"
#include "bot.h"
#include "platform/services/ads_house.h"
#include "state/player_settings.h"

namespace kelvo {

namespace {
HouseAdService* House() {
  return dynamic_cast<HouseAdService*>(AdService::Instance);
}

}  // namespace

void Bot::ApplyAdOptions() {
  if (HouseAdService* house = House()) house->failLoads = options_.adFail;
}

void Bot::WatchAd() {
  GameObject* button = nullptr;
  for (const auto& o : app_->engine().objects())
    if (!o->destroyed() && o->activeInHierarchy())
      if (auto* b = o->GetComponent<ActionButton>(); b && b->action && b->action->name == "watchAd")
        button = o.get();  // the last made lies on top
  if (!button || !TapUi(*button)) {
    out_ << nlohmann::json{{"error", "no watch-ad button on screen"}}.dump() << '\n';
    app_->engine().Step();
  }
}

void Bot::CloseAd() {
  Engine& e = app_->engine();
  HouseAdService* house = House();
  if (!house || !house->IsShowing()) {
    out_ << nlohmann::json{{"error", "no ad on screen"}}.dump() << '\n';
    e.Step();
    return;
  }
  // The close button comes after a few seconds; a finger waits for it.
  const int limit = static_cast<int>((house->closeAfterSeconds + 1) / Engine::kStep);
  for (int n = 0; n < limit && !house->closeButton(); ++n) e.Step();
  GameObject* close = house->closeButton();
  if (!close || !TapUi(*close)) {
    out_ << nlohmann::json{{"error", "the ad cannot be closed"}}.dump() << '\n';
    e.Step();
  }
}

void Bot::CloseAdIfShown() {
  if (HouseAdService* house = House(); house && house->IsShowing()) CloseAd();
}

void Bot::TraceAds(nlohmann::json& line) const {
  const AdsManager* ads = app_->engine().Service<AdsManager>();
  line["ad"] = ads ? ToString(ads->interstitialAdState) : "None";
  line["adShowing"] = AdService::Instance && AdService::Instance->IsShowing();
  // The player's answer as stored, and what the service was told.
  const PlayerSettings* settings = app_->engine().Service<PlayerSettings>();
  line["adConsent"] = !settings || !settings->adConsentAnswered ? "unanswered"
                      : settings->adConsent                     ? "personalised"
                                                                : "general";
  bool panel = false;
  for (const auto& o : app_->engine().objects())
    panel =
        panel || (!o->destroyed() && o->activeInHierarchy() && o->GetComponent<PersonalizeAds>());
  line["consentPanel"] = panel;
  if (const HouseAdService* house = House()) {
    const auto& meta = house->metaData();
    const auto doNotSell = meta.find("do_not_sell");
    line["doNotSell"] = doNotSell == meta.end() ? "" : doNotSell->second;
  }
}

}  // namespace kelvo
