/*
 * Checks each analytics line once and records a running hash after each, so entry i of
 * prefixHashes_ covers the first i lines and entry 0 the empty list.
 */
#include <sodium.h>

#include "storage.h"
#include "wire.h"

namespace kelvo::server {

AnalyticsBatch::AnalyticsBatch(std::vector<std::string> lines) : lines_(std::move(lines)) {
  valid_.reserve(lines_.size());
  prefixHashes_.reserve(lines_.size() + 1);
  crypto_generichash_state state;
  crypto_generichash_init(&state, nullptr, 0, 32);
  auto snapshot = [&] {
    // Finalizing ends a hash state, so a copy is finalized and the original goes on taking lines.
    crypto_generichash_state copy = state;
    unsigned char digest[32];
    crypto_generichash_final(&copy, digest, sizeof digest);
    char hex[65];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    prefixHashes_.emplace_back(hex);
  };
  snapshot();
  for (const auto& line : lines_) {
    valid_.push_back(ValidAnalyticsLine(line));
    // Length first, so that no two different lists of lines hash alike.
    std::uint64_t size = line.size();
    // Without the length, "ab","c" and "a","bc" would feed the same bytes.
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(&size), sizeof size);
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(line.data()),
                              line.size());
    snapshot();
  }
}

}  // namespace kelvo::server
