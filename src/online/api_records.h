#pragma once
// The backend's JSON records. Requests are written compactly, members in order; responses are
// read by member name, unknown members ignored, absent members left at their defaults. A
// nested record that is absent, or a member of the wrong type, fails the read.
#include <cstddef>
#include <optional>
#include <string>

namespace kelvo {

struct TokenDataStruct {
  int id = 0;
  std::string token;
  std::string refresh_token;
};

struct GameDataStruct {
  std::string data;  // Base64 of the cloud progress record; empty: no backup stored
};

struct UserDataStruct {
  std::optional<GameDataStruct> gamedata;
  int id = 0;
  bool referred = false;
  int referred_to = 0;
};

struct TokenUserDataStruct {
  std::optional<TokenDataStruct> token;
  std::optional<UserDataStruct> user;
};

struct ReferDataStruct {
  int id = 0;
  bool referred = false;
  int referred_to = 0;
};

// The `data` member of each response; nothing when the body is no JSON object, `data` is
// absent or a member has the wrong type.
std::optional<TokenDataStruct> ReadTokenDataResponse(const std::string& body);
std::optional<TokenUserDataStruct> ReadTokenUserDataResponse(const std::string& body);
std::optional<UserDataStruct> ReadGameDataResponse(const std::string& body);
std::optional<ReferDataStruct> ReadReferResponse(const std::string& body);

// Whether the body reads as a JSON object: a success whose body does not is none.
bool IsJsonObject(const std::string& body);

// Whether a reply to a PUT is the backend's receipt for it: a backup's names the account; an
// analytics upload's names the account and accounts for every line sent (stored, already
// stored, or dropped as malformed). Anything else, a bare {"status":200} included, is none.
bool IsBackupReceipt(const std::string& body, int id);
bool IsAnalyticsReceipt(const std::string& body, int id, std::size_t lines);

std::string WriteBasicCredential(int id, const std::string& game, const std::string& password);
std::string WriteDataUpdateStruct(const std::string& type, const std::string& data);

}  // namespace kelvo
