#include "state/gpgs_manager.h"

#include <string>

#include "platform/log.h"

namespace kelvo {

GPGSManager* GPGSManager::Instance = nullptr;

void GPGSManager::Awake() {
  if (Instance) {
    gameObject().SetActive(false);
    engine().Destroy(&gameObject());
    return;
  }
  Instance = this;
  engine().DontDestroyOnLoad(&gameObject());
}

void GPGSManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void GPGSManager::SendLeaderBoardScore(int score) {
  Log("Leaderboard: would send total score " + std::to_string(score));
}

}  // namespace kelvo
