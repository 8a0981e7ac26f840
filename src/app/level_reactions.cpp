#include "app/level_reactions.h"

#include "ads/ads_manager.h"
#include "online/analytics_manager.h"
#include "online/api_manager.h"
#include "state/gpgs_manager.h"

namespace kelvo {

namespace {
// Records through the analytics manager when there is one.
auto Record(void (AnalyticsManager::*what)(int)) {
  return [what](int level) {
    if (AnalyticsManager* a = AnalyticsManager::Instance) (a->*what)(level);
  };
}

void RecordHelp(int level, AbilityType help) {
  AnalyticsManager* a = AnalyticsManager::Instance;
  if (!a) return;
  switch (help) {
    case AbilityType::Undo:
      a->GetUndo(level);
      break;
    case AbilityType::Shuffle:
      a->GetShuffle(level);
      break;
    case AbilityType::Hint:
      a->GetHint(level);
      break;
    case AbilityType::TryAgain:
      a->ExtraChance(level);
      break;
    default:
      break;
  }
}
}  // namespace

void LevelReactions::Awake() {
  // The main menu loaded again builds no second set of reactions.
  if (engine().Service<LevelEvents>()) {
    gameObject().SetActive(false);
    engine().Destroy(&gameObject());
    return;
  }
  engine().DontDestroyOnLoad(&gameObject());
  engine().Provide<LevelEvents>(&events_);
  engine().Provide<ReferralRewards>(this);

  events_.started.Add(Record(&AnalyticsManager::LevelStart));
  events_.won.Add(Record(&AnalyticsManager::LevelComplete));
  events_.lost.Add(Record(&AnalyticsManager::LevelFail));
  events_.skipped.Add(Record(&AnalyticsManager::LevelSkip));
  events_.quit.Add(Record(&AnalyticsManager::LevelQuit));
  events_.restarted.Add(Record(&AnalyticsManager::RestartGame));
  events_.helpUsed.Add(RecordHelp);
  events_.ended.Add([](LevelEvents::Ended end) {
    // The rating request takes the place of this level's ad.
    if (!end.rateAsked && AdsManager::Instance) AdsManager::Instance->ShowForNoneIntertitalAd();
  });
  events_.bestScore.Add([](int total) {
    if (GPGSManager::Instance) GPGSManager::Instance->SendLeaderBoardScore(total);
  });
}

void LevelReactions::OnDestroy() {
  if (engine().Service<LevelEvents>() != &events_) return;
  engine().Provide<LevelEvents>(nullptr);
  engine().Provide<ReferralRewards>(nullptr);
}

int LevelReactions::referredPlayers() const {
  return ApiManager::Instance ? ApiManager::Instance->user.referredTo : 0;
}

}  // namespace kelvo
