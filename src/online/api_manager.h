#pragma once
// The backend client. For now it holds the account record and hands what would go to the
// backend to the log; the online work replaces the stand-in parts.
#include <cstdint>
#include <string>
#include <vector>

#include "online/user_api_data.h"
#include "platform/engine.h"

namespace kelvo {

class ApiManager : public Component {
 public:
  static ApiManager* Instance;

  UserApiData user;

  void Awake() override;
  void OnDestroy() override;

  // Sends the encoded progress record to the backend.
  void UpdateGameData(const std::vector<std::uint8_t>& record);
  // Records one gameplay event line for upload.
  void UpdateAnalyticsData(const std::string& line);
};

}  // namespace kelvo
