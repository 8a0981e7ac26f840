#pragma once
// What the player's referrals have earned, which the online account knows: each player they
// brought in frees one more help, by the help's number.
#include "state/game_types.h"

namespace kelvo {

class ReferralRewards {
 public:
  virtual ~ReferralRewards() = default;
  virtual int referredPlayers() const = 0;
  bool Frees(AbilityType help) const { return referredPlayers() >= static_cast<int>(help); }
};

}  // namespace kelvo
