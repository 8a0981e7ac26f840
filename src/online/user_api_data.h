#pragma once
// The backend account record, stored in uad.save as an MS-NRBF object of the game's library.
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "platform/nrbf/nrbf.h"

namespace kelvo {

struct UserApiData {
  std::int32_t id = 0;  // 0: no account yet
  bool referred = false;
  std::int32_t referredTo = 0;
  std::int32_t referredBy = 0;
  std::string password;  // credentials: never logged or shown
  std::string token;
  std::string refreshToken;
  // Deques: at the bound of unsent lines every new line drops the oldest.
  std::deque<std::string> analyticsData;       // lines not yet sent
  std::deque<std::string> savinAnalyticsData;  // lines sent but not yet acknowledged

  // Null strings and lists in a file read as empty.
  static Result<UserApiData> FromNrbf(const NrbfObject& object);
  static Result<UserApiData> Decode(std::span<const std::uint8_t> bytes);
  // withCredentials false: the three credentials are written empty (they are kept elsewhere).
  std::vector<std::uint8_t> Encode(bool withCredentials = true) const;
  bool operator==(const UserApiData&) const = default;
};

}  // namespace kelvo
