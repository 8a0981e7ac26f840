/*
 * Reads credentials from the Authorization header and makes the hashes and tokens that stand
 * behind them. The parsers return nothing for malformed input instead of throwing. Passwords get a
 * slow, salted hash, while tokens, being 32 random bytes, get a fast one without salt.
 */
#include "credentials.h"

#include <sodium.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "wire.h"

namespace kelvo::server {
namespace {

// The scheme includes its space and must match in case. The 64 lowercase hex digits are exactly
// what NewToken produces, so "Bearer " makes a header of 71 characters.
std::optional<std::string> AfterScheme(std::string_view header, std::string_view scheme) {
  if (header.size() <= scheme.size() || header.substr(0, scheme.size()) != scheme) {
    return std::nullopt;
  }
  std::string_view token = header.substr(scheme.size());
  if (token.size() != 64) return std::nullopt;
  for (char ch : token) {
    if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'))) return std::nullopt;
  }
  return std::string(token);
}

}  // namespace

std::string HashPassword(std::string_view password, const PasswordCost& cost) {
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(out, password.data(), password.size(), cost.ops, cost.memBytes,
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    throw std::runtime_error("out of memory while hashing a password");
  }
  return out;
}

// The stored string carries its own salt and cost, so hashes made under earlier cost settings
// still verify.
bool VerifyPassword(const std::string& hash, std::string_view password) {
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

std::string NewToken() {
  unsigned char bytes[32];
  randombytes_buf(bytes, sizeof bytes);
  char hex[65];
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  return hex;
}

// The same token gives the same hash each time, which is what allows a lookup by hash.
std::string TokenHash(std::string_view token) {
  unsigned char digest[32];
  crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(token.data()),
                     token.size(), nullptr, 0);
  char hex[65];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return hex;
}

std::optional<BasicCredential> ParseBasic(std::string_view header) {
  constexpr std::string_view scheme = "Basic ";
  if (header.size() <= scheme.size() || header.substr(0, scheme.size()) != scheme) {
    return std::nullopt;
  }
  auto text = DecodeBase64(header.substr(scheme.size()), 1024);
  if (!text) return std::nullopt;
  // Parsing without exceptions yields a discarded value on bad JSON, which the object check then
  // refuses.
  auto json = nlohmann::json::parse(*text, nullptr, false);
  if (!json.is_object()) return std::nullopt;
  auto id = json.find("id");
  auto game = json.find("game");
  auto password = json.find("password");
  if (id == json.end() || game == json.end() || password == json.end()) return std::nullopt;
  if (!id->is_number_integer() || !game->is_string() || !password->is_string()) {
    return std::nullopt;
  }
  BasicCredential c;
  // The range is checked before the cast, so a huge id cannot wrap into a valid one. Negative ids
  // such as -1 take the other branch; 1.0 was already refused as not an integer.
  if (id->is_number_unsigned()) {
    auto v = id->get<std::uint64_t>();
    if (v > INT32_MAX) return std::nullopt;
    c.id = static_cast<std::int64_t>(v);
  } else {
    c.id = id->get<std::int64_t>();
    if (c.id < 0 || c.id > INT32_MAX) return std::nullopt;
  }
  c.game = game->get<std::string>();
  c.password = password->get<std::string>();
  if (c.password.empty() || c.password.size() > 128) return std::nullopt;
  return c;
}

std::optional<std::string> ParseBearer(std::string_view header) {
  return AfterScheme(header, "Bearer ");
}

std::optional<std::string> ParseRefresh(std::string_view header) {
  return AfterScheme(header, "Refresh ");
}

// Stricter than ParseBasic, which takes any password of 1 to 128 bytes: one of 11 letters parses
// but cannot be registered.
bool WellFormedPassword(std::string_view password) {
  if (password.size() < 12 || password.size() > 64) return false;
  for (char ch : password) {
    bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
    if (!ok) return false;
  }
  return true;
}

}  // namespace kelvo::server
