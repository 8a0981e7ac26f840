#pragma once
// The game-services account. For now only the leaderboard call exists, and it only logs.
#include "platform/core/engine.h"

namespace kelvo {

class GPGSManager : public Component {
 public:
  static GPGSManager* Instance;

  void Awake() override;
  void OnDestroy() override;

  // Reports the player's total score to the leaderboard.
  void SendLeaderBoardScore(int score);
};

}  // namespace kelvo
