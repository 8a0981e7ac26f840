// libFuzzer target for what kelvo-server reads from a request, endpoint by endpoint: the first
// byte picks the endpoint, the text up to the first newline is the "Authorization" header and
// the rest is the path id or the body. Besides crashes and undefined behaviour it stops when
// something accepted is not in its canonical form, so that nothing loose slips through a check.
#include <sodium.h>

#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "credentials.h"
#include "storage.h"
#include "wire.h"

using namespace kelvo::server;

namespace {

void Require(bool ok) {
  if (!ok) std::abort();
}

std::string Encode(const std::string& bytes) {
  std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.pop_back();
  return out;
}

// Register, GetToken and GetTokenAndUserData: a Basic credential.
void Basic(const std::string& header) {
  auto c = ParseBasic(header);
  if (!c) return;
  Require(c->id >= 0 && c->id <= INT32_MAX);
  Require(!c->password.empty() && c->password.size() <= 128);
  nlohmann::json again = {{"id", c->id}, {"game", c->game}, {"password", c->password}};
  auto back = ParseBasic("Basic " + Encode(again.dump()));
  Require(back && back->id == c->id && back->game == c->game && back->password == c->password);
  WellFormedPassword(c->password);
}

// Every Bearer endpoint, and the refresh: the token, then the id in the path.
void Token(const std::string& header, const std::string& path, bool refresh) {
  auto t = refresh ? ParseRefresh(header) : ParseBearer(header);
  if (t) {
    Require(t->size() == 64);
    Require(header == (refresh ? "Refresh " : "Bearer ") + *t);
    Require(TokenHash(*t).size() == 64);
  }
  if (auto id = ParsePathId(path)) Require(std::to_string(*id) == path);
}

// The PUT: the update record, then the backup's Base64 or the analytics lines.
void Put(const std::string& body) {
  auto u = ParseDataUpdate(body);
  if (!u) return;
  if (u->type == DataUpdate::GameData) {
    if (auto bytes = DecodeBase64(u->data, 64 * 1024)) {
      Require(bytes->size() <= 64 * 1024);
      Require(Encode(*bytes) == u->data);
    }
    return;
  }
  auto lines = SplitAnalytics(u->data);
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) joined += (i ? "|" : "") + lines[i];
  Require(joined == u->data);
  AnalyticsBatch batch(lines);
  Require(batch.Size() == lines.size());
  for (std::size_t i = 0; i < batch.Size(); ++i) {
    Require(batch.Valid(i) == ValidAnalyticsLine(lines[i]));
    if (batch.Valid(i))
      Require(lines[i].find_first_not_of("0123456789:abcdefghijklmnopqrstuvwxyz") ==
              std::string::npos);
  }
  Require(batch.PrefixHash(0) != batch.PrefixHash(batch.Size()) || batch.Size() == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool ready = sodium_init() >= 0;
  Require(ready);
  if (size == 0) return 0;
  std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  auto newline = rest.find('\n');
  std::string header = rest.substr(0, newline);
  std::string tail = newline == std::string::npos ? "" : rest.substr(newline + 1);
  switch (data[0] % 5) {
    case 0:
      return Basic(header), 0;
    case 1:
      return Token(header, tail, false), 0;
    case 2:
      return Token(header, tail, true), 0;
    case 3:
      return Put(tail), 0;
    default:  // the whole input as one body and as one credential
      Put(rest);
      Basic(rest);
      return 0;
  }
}
