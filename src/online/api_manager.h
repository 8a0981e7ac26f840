#pragma once
// The backend client. It owns the account record and its file uad.save and keeps the
// gameplay log until it can be uploaded; the requests themselves come with the online work,
// until then what would go to the backend goes to the log.
#include <cstdint>
#include <string>
#include <vector>

#include "online/user_api_data.h"
#include "platform/core/engine.h"

namespace kelvo {

class ApiManager : public Component {
 public:
  static ApiManager* Instance;
  static constexpr const char* _uad = "uad.save";

  UserApiData user;

  void Awake() override;
  void OnDestroy() override;

  // Start-up: reads the account file, if there is one.
  void Init();
  // Writes `user` to uad.save.
  void SaveUser();
  // The data folder path with "uad.save" appended directly: the file lies beside the folder.
  static std::string UserFilePath();

  // Sends the encoded progress record to the backend.
  void UpdateGameData(const std::vector<std::uint8_t>& record);
  // Records one gameplay event line for upload.
  void UpdateAnalyticsData(const std::string& line);
};

}  // namespace kelvo
