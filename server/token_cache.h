// Owners of the access tokens a process has looked up lately. An access token is never revoked
// before it expires, so its owner may be remembered until then, which spares every
// authenticated request one database query.
#pragma once

#include <cstdint>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "storage.h"

namespace kelvo::server {

class TokenCache {
 public:
  explicit TokenCache(std::size_t capacity = 1 << 16) : capacity_(capacity) {}

  // The owner of a remembered token that is still valid at `now`.
  std::optional<std::int64_t> Find(const std::string& tokenHash, Time now) const;
  void Remember(const std::string& tokenHash, const TokenGrant& grant);

 private:
  std::size_t capacity_;
  mutable std::shared_mutex mutex_;
  std::unordered_map<std::string, TokenGrant> grants_;
};

}  // namespace kelvo::server
