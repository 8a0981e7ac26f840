/*
 * Turns the backend's reply bodies into optional records and writes request records as JSON text.
 * Each response reader parses the body, steps into `data` and copies members through a Reader,
 * whose ok flag is tested after the copying. The helpers hand out pointers into the parsed tree,
 * so the local root has to stay alive until the read is over. Receipts take a stricter path
 * through ReadReceipt, where a missing member fails instead of keeping a default.
 */
#include "online/api_records.h"

#include <nlohmann/json.hpp>

#include "platform/core/json_read.h"

namespace kelvo {

using nlohmann::json;

namespace {
// A member read by name: absent keeps the default, present with another type fails.
struct Reader {
  const json& j;
  // Stays false once a member has failed, so a caller can read several members in a row and test
  // it once at the end.
  bool ok = true;

  void Int(const char* name, int& out) {
    // A JSON null counts as absent, so `out` keeps what the caller put there.
    if (!j.contains(name) || j[name].is_null()) return;
    const auto n = JsonAs<int>(j[name]);
    if (!n) {
      ok = false;
      return;
    }
    out = *n;
  }
  void Bool(const char* name, bool& out) {
    if (!j.contains(name) || j[name].is_null()) return;
    if (!j[name].is_boolean()) {
      ok = false;
      return;
    }
    out = j[name].get<bool>();
  }
  void String(const char* name, std::string& out) {
    if (!j.contains(name) || j[name].is_null()) return;
    if (!j[name].is_string()) {
      ok = false;
      return;
    }
    out = j[name].get<std::string>();
  }
  // The nested object, or null when it is absent or no object.
  const json* Object(const char* name) const {
    return j.contains(name) && j[name].is_object() ? &j[name] : nullptr;
  }
};

const json* DataOf(const json& root) {
  if (!root.is_object()) return nullptr;
  return root.contains("data") && root["data"].is_object() ? &root["data"] : nullptr;
}

json Parse(const std::string& body) {
  // With exceptions off, malformed text yields a discarded value; is_object() is false for it, so
  // DataOf and IsJsonObject both turn it down.
  return json::parse(body, nullptr, false);
}

std::optional<TokenDataStruct> ReadToken(const json& j) {
  Reader r{j};
  TokenDataStruct t;
  r.Int("id", t.id);
  r.String("token", t.token);
  r.String("refresh_token", t.refresh_token);
  if (!r.ok) return std::nullopt;
  return t;
}

std::optional<UserDataStruct> ReadUser(const json& j) {
  Reader r{j};
  UserDataStruct u;
  // A gamedata that is absent or no object leaves the optional empty and the read goes on; one
  // whose data member has the wrong type fails the whole user.
  if (const json* g = r.Object("gamedata")) {
    Reader gr{*g};
    GameDataStruct game;
    gr.String("data", game.data);
    if (!gr.ok) return std::nullopt;
    u.gamedata = game;
  }
  r.Int("id", u.id);
  r.Bool("referred", u.referred);
  r.Int("referred_to", u.referred_to);
  if (!r.ok) return std::nullopt;
  return u;
}
}  // namespace

std::optional<TokenDataStruct> ReadTokenDataResponse(const std::string& body) {
  const json root = Parse(body);
  const json* data = DataOf(root);
  if (!data) return std::nullopt;
  return ReadToken(*data);
}

std::optional<TokenUserDataStruct> ReadTokenUserDataResponse(const std::string& body) {
  const json root = Parse(body);
  const json* data = DataOf(root);
  if (!data) return std::nullopt;
  Reader r{*data};
  TokenUserDataStruct out;
  if (const json* t = r.Object("token")) {
    // A token object that is there must read without a type error or the whole reply fails; an
    // absent one leaves the optional empty, so callers have to check it.
    out.token = ReadToken(*t);
    if (!out.token) return std::nullopt;
  }
  if (const json* u = r.Object("user")) {
    out.user = ReadUser(*u);
    if (!out.user) return std::nullopt;
  }
  return out;
}

std::optional<UserDataStruct> ReadGameDataResponse(const std::string& body) {
  const json root = Parse(body);
  const json* data = DataOf(root);
  if (!data) return std::nullopt;
  return ReadUser(*data);
}

std::optional<ReferDataStruct> ReadReferResponse(const std::string& body) {
  const json root = Parse(body);
  const json* data = DataOf(root);
  if (!data) return std::nullopt;
  Reader r{*data};
  ReferDataStruct out;
  r.Int("id", out.id);
  r.Bool("referred", out.referred);
  r.Int("referred_to", out.referred_to);
  if (!r.ok) return std::nullopt;
  return out;
}

bool IsJsonObject(const std::string& body) {
  return Parse(body).is_object();
}

namespace {
// The receipt's record when it names the account; the counts it must hold go in `counts`.
bool ReadReceipt(const std::string& body, int id, std::initializer_list<const char*> names,
                 std::uint64_t* counts) {
  const json root = Parse(body);
  const json* data = DataOf(root);
  // The id is compared in 64 bits, so 4294967297 does not shrink to 1 and pass for account 1.
  if (!data || !data->contains("id") || !(*data)["id"].is_number_integer() ||
      (*data)["id"].get<std::int64_t>() != id)
    return false;
  for (const char* name : names) {
    // nlohmann stores a parsed non-negative integer as unsigned, so -1, 2.5 and "3" are refused
    // here.
    if (!data->contains(name) || !(*data)[name].is_number_unsigned()) return false;
    *counts++ = (*data)[name].get<std::uint64_t>();
  }
  return true;
}
}  // namespace

bool IsBackupReceipt(const std::string& body, int id) {
  return id != 0 && ReadReceipt(body, id, {}, nullptr);
}

bool IsAnalyticsReceipt(const std::string& body, int id, std::size_t lines) {
  std::uint64_t counts[3] = {};
  if (id == 0 || !ReadReceipt(body, id, {"stored", "skipped", "dropped"}, counts)) return false;
  std::uint64_t sum = 0;
  for (std::uint64_t n : counts) {
    // Bounding each count first keeps the sum from wrapping. For 10 lines, counts of 7, 2 and 1
    // pass and 7, 2 and 0 do not; 2^64-1, 11 and 0 would wrap round to 10 without this test.
    if (n > lines) return false;
    sum += n;
  }
  return sum == lines;
}

std::string WriteBasicCredential(int id, const std::string& game, const std::string& password) {
  // nlohmann keeps insertion order only with ordered_json: the members go in this order.
  nlohmann::ordered_json j;
  j["id"] = id;
  j["game"] = game;
  j["password"] = password;
  // dump() throws on text that is not valid UTF-8, so both strings must be UTF-8.
  return j.dump();
}

std::string WriteDataUpdateStruct(const std::string& type, const std::string& data) {
  nlohmann::ordered_json j;
  j["type"] = type;
  j["data"] = data;
  return j.dump();
}

}  // namespace kelvo
