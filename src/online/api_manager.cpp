#include "online/api_manager.h"

#include "platform/core/singleton.h"
#include "platform/services/files.h"
#include "platform/services/log.h"

namespace kelvo {

ApiManager* ApiManager::Instance = nullptr;

void ApiManager::Awake() {
  if (!ClaimInstance(Instance, this)) return;
  Init();
}

void ApiManager::OnDestroy() {
  ReleaseInstance(Instance, this);
}

std::string ApiManager::UserFilePath() {
  return DataFolderPath() + _uad;
}

void ApiManager::Init() {
  const std::string path = UserFilePath();
  user = UserApiData{};
  if (!FileExists(path)) return;
  std::string error;
  auto bytes = ReadWholeFile(path, &error);
  if (!bytes) {
    LogWarning(error);
    return;
  }
  auto decoded = UserApiData::Decode(*bytes);
  if (!decoded) {
    // Keep the broken file for a look, and carry on with a fresh record.
    MoveAsideCorrupt(path, decoded.Error());
    return;
  }
  user = std::move(decoded).Value();
}

void ApiManager::SaveUser() {
  std::string error;
  if (!WriteFileAtomic(UserFilePath(), user.Encode(), &error)) LogWarning(error);
}

void ApiManager::UpdateGameData(const std::vector<std::uint8_t>& record) {
  Log("Backup: " + std::to_string(record.size()) + " bytes ready; no backend connected yet");
}

void ApiManager::UpdateAnalyticsData(const std::string& line) {
  user.analyticsData.push_back(line);
  // At most four lines are lost if the game is killed.
  if (user.analyticsData.size() % 5 == 0) SaveUser();
  // The upload of 100 lines and more comes with the backend connection.
}

}  // namespace kelvo
