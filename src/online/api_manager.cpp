#include "online/api_manager.h"

#include "platform/log.h"

namespace kelvo {

ApiManager* ApiManager::Instance = nullptr;

void ApiManager::Awake() {
  if (Instance) {
    gameObject().SetActive(false);
    engine().Destroy(&gameObject());
    return;
  }
  Instance = this;
  engine().DontDestroyOnLoad(&gameObject());
}

void ApiManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void ApiManager::UpdateGameData(const std::vector<std::uint8_t>& record) {
  Log("Backup: " + std::to_string(record.size()) + " bytes ready; no backend connected yet");
}

void ApiManager::UpdateAnalyticsData(const std::string& line) { user.analyticsData.push_back(line); }

}  // namespace kelvo
