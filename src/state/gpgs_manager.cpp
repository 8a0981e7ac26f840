/*
 * Claims the static Instance pointer in Awake, releases it in OnDestroy, and writes a reported
 * score to the log without sending it.
 */
#include "state/gpgs_manager.h"

#include <string>

#include "platform/core/singleton.h"
#include "platform/services/log.h"

namespace kelvo {

GPGSManager* GPGSManager::Instance = nullptr;

void GPGSManager::Awake() {
  if (!ClaimInstance(Instance, this)) return;
}

void GPGSManager::OnDestroy() {
  ReleaseInstance(Instance, this);
}

void GPGSManager::SendLeaderBoardScore(int score) {
  Log("Leaderboard: would send total score " + std::to_string(score));
}

}  // namespace kelvo
