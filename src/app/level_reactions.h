#pragma once
// What the rest of the game does when a level's events happen: analytics records them, an
// interstitial may follow a level's end, a new best score goes to the leaderboard. Provides
// the level's events and the referral rewards the board asks about; built with the managers.
#include "platform/core/engine.h"
#include "state/level_events.h"
#include "state/referral_rewards.h"

namespace kelvo {

class LevelReactions : public Component, public ReferralRewards {
 public:
  void Awake() override;
  void OnDestroy() override;

  int referredPlayers() const override;

 private:
  LevelEvents events_;
};

}  // namespace kelvo
