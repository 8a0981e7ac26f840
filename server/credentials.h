// Passwords, tokens and the three forms of the "Authorization" header.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo::server {

// Argon2id cost: 2 passes over 12 MiB, measured at about 56 registrations a second on two cores
// (docs/performance.md). The game's passwords are 12 random characters (62 bits), so the hash
// guards against reuse of a leaked table more than against guessing.
struct PasswordCost {
  unsigned long long ops = 2;
  std::size_t memBytes = 12u << 20;
};

std::string HashPassword(std::string_view password, const PasswordCost& cost);
bool VerifyPassword(const std::string& hash, std::string_view password);

// 256 random bits as 64 hex digits, and the hash under which storage keeps it.
std::string NewToken();
std::string TokenHash(std::string_view token);

struct BasicCredential {
  std::int64_t id = 0;
  std::string game;
  std::string password;
};

// "Basic " + Base64 of {"id":..,"game":..,"password":..}. Empty when malformed.
std::optional<BasicCredential> ParseBasic(std::string_view header);
// The token after "Bearer " or "Refresh "; empty when the header has another form.
std::optional<std::string> ParseBearer(std::string_view header);
std::optional<std::string> ParseRefresh(std::string_view header);

// What registration accepts: 12 to 64 ASCII letters and digits.
bool WellFormedPassword(std::string_view password);

}  // namespace kelvo::server
