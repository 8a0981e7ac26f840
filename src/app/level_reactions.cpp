/*
 * Connects the events of a level to analytics, ads and the leaderboard. Awake publishes events_
 * and this object as services and then adds the handlers; OnDestroy withdraws both. The handlers
 * look up their manager when an event fires, so the managers may appear later, and an event
 * without its manager has no effect.
 */
#include "app/level_reactions.h"

#include "ads/ads_manager.h"
#include "online/analytics_manager.h"
#include "online/api_manager.h"
#include "state/game_services_account.h"

namespace kelvo {

namespace {
// Records through the analytics manager when there is one.
auto Record(const Engine& engine, void (AnalyticsManager::*what)(int)) {
  // The engine is captured by reference and must outlive the handler; the member pointer is
  // copied.
  return [&engine, what](int level) {
    if (AnalyticsManager* a = engine.Service<AnalyticsManager>()) (a->*what)(level);
  };
}

void RecordHelp(AnalyticsManager* a, int level, AbilityType help) {
  if (!a) return;
  switch (help) {
    case AbilityType::Undo:
      a->RecordUndo(level);
      break;
    case AbilityType::Shuffle:
      a->RecordShuffle(level);
      break;
    case AbilityType::Hint:
      a->RecordHint(level);
      break;
    case AbilityType::TryAgain:
      a->RecordExtraChance(level);
      break;
    // Other kinds of help leave no record.
    default:
      break;
  }
}
}  // namespace

void LevelReactions::Awake() {
  // The main menu loaded again builds no second set of reactions.
  if (engine().Service<LevelEvents>()) {
    // Leaving before anything is provided or added keeps a win from being recorded twice.
    gameObject().SetActive(false);
    engine().Destroy(&gameObject());
    return;
  }
  engine().DontDestroyOnLoad(&gameObject());
  engine().Provide<LevelEvents>(&events_);
  engine().Provide<ReferralRewards>(this);

  events_.started.Add(Record(engine(), &AnalyticsManager::RecordLevelStart));
  events_.won.Add(Record(engine(), &AnalyticsManager::RecordLevelComplete));
  events_.lost.Add(Record(engine(), &AnalyticsManager::RecordLevelFail));
  events_.skipped.Add(Record(engine(), &AnalyticsManager::RecordLevelSkip));
  events_.quit.Add(Record(engine(), &AnalyticsManager::RecordLevelQuit));
  events_.restarted.Add(Record(engine(), &AnalyticsManager::RecordRestart));
  events_.helpUsed.Add([this](int level, AbilityType help) {
    RecordHelp(engine().Service<AnalyticsManager>(), level, help);
  });
  events_.ended.Add([this](LevelEvents::Ended end) {
    // The rating request takes the place of this level's ad.
    AdsManager* ads = engine().Service<AdsManager>();
    // When the rating was asked for, this end is not counted at all.
    if (!end.rateAsked && ads) ads->CountLevelEnd();
  });
  events_.bestScore.Add([this](int total) {
    if (auto* services = engine().Service<GameServicesAccount>()) services->ReportScore(total);
  });
}

void LevelReactions::OnDestroy() {
  // Both pointers lead into this component, so they must not stay available after it is gone.
  engine().Withdraw(&events_);
  engine().Withdraw<ReferralRewards>(this);
}

int LevelReactions::referredPlayers() const {
  return ApiManager::Referrals(engine());
}

}  // namespace kelvo
