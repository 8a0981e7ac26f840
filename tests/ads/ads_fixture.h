#pragma once
// The game's managers on a level board, with an ad service that records what the game asks
// of it and raises its events when the test says so.
#include <algorithm>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "board/board_fixture.h"
#include "platform/services/ads.h"

namespace kelvo::testing {

class FakeAdService : public AdService {
 public:
  std::vector<std::string> calls;
  bool ready = false;
  bool showing = false;

  void SetConsent(bool c) override {
    calls.push_back(c ? "SetConsent(true)" : "SetConsent(false)");
  }
  void SetMetaData(const std::string& k, const std::string& v) override {
    calls.push_back("SetMetaData(" + k + "," + v + ")");
  }
  void Init(const std::string& key, const std::vector<AdUnit>& units) override {
    calls.push_back("Init(" + key + "," + std::to_string(units.size()) + ")");
  }
  void ValidateIntegration() override { calls.push_back("ValidateIntegration"); }
  void LoadInterstitial() override { calls.push_back("Load"); }
  bool IsInterstitialReady() const override { return ready; }
  void ShowInterstitial() override {
    calls.push_back("Show");
    ready = false;
  }
  void SetPaused(bool p) override { calls.push_back(p ? "Pause" : "Resume"); }
  bool IsShowing() const override { return showing; }

  int Count(const std::string& call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
  }
};

class AdsTest : public BoardTest {
 protected:
  AdsTest() : service(engine.CreateObject("FakeAds").AddComponent<FakeAdService>()) {}

  // The managers on a small level, started; the service's log cleared.
  void Start() {
    Load(Row(9));
    service.calls.clear();
  }
  AdsManager& ads() { return *engine.Service<AdsManager>(); }

  FakeAdService& service;
};

}  // namespace kelvo::testing
