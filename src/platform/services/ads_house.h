#pragma once
// Our own stand-in for an ad mediation service: a house ad. A load completes after loadSeconds
// (or fails when failLoads is set); the ad is a full-screen card on top of every other canvas
// that takes every pointer, with a close button that appears only after closeAfterSeconds of
// game time. What the card says is the game's: cardContent fills it, and may give it buttons
// that close the ad as the close mark does (CloseOnPress).
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/services/ads.h"

namespace kelvo {

class Button;

class HouseAdService : public AdService {
 public:
  static constexpr int kSortingOrder = 1000;

  float loadSeconds = 1;
  float closeAfterSeconds = 3;
  bool failLoads = false;
  // Fills the card (a clickable rect in the middle of the ad); a blank card without it.
  std::function<void(GameObject& card, HouseAdService& ad)> cardContent;

  void SetConsent(bool consent) override;
  void SetMetaData(const std::string& key, const std::string& value) override;
  void Init(const std::string& appKey, const std::vector<AdUnit>& units) override;
  void ValidateIntegration() override;
  void LoadInterstitial() override;
  bool IsInterstitialReady() const override { return ready_; }
  void ShowInterstitial() override;
  void SetPaused(bool paused) override { paused_ = paused; }
  bool IsShowing() const override { return card_ != nullptr; }

  // What the game told the service, for tests and the bot.
  bool initialised() const { return initialised_; }
  bool consent() const { return consent_; }
  bool paused() const { return paused_; }
  const std::map<std::string, std::string>& metaData() const { return metaData_; }
  bool loading() const { return loading_; }
  // The ad on screen and its close button once it may be closed; null otherwise.
  GameObject* card() const { return card_; }
  GameObject* closeButton() const;
  // Makes an object of the card a button that closes the ad, after the same wait as the close
  // mark: until then it is faded and a press does nothing.
  void CloseOnPress(GameObject& button);

  void OnDestroy() override;

 private:
  void BuildCard();
  void Close();

  bool initialised_ = false;
  bool consent_ = false;
  bool paused_ = false;
  bool loading_ = false;
  bool ready_ = false;
  std::map<std::string, std::string> metaData_;
  GameObject* card_ = nullptr;
  GameObject* close_ = nullptr;
  std::vector<Button*> closers_;
};

}  // namespace kelvo
