#include "token_cache.h"

#include <mutex>

namespace kelvo::server {

std::optional<std::int64_t> TokenCache::Find(const std::string& tokenHash, Time now) const {
  std::shared_lock lock(mutex_);
  auto it = grants_.find(tokenHash);
  if (it == grants_.end() || it->second.expiresAt <= now) return std::nullopt;
  return it->second.owner;
}

void TokenCache::Remember(const std::string& tokenHash, const TokenGrant& grant) {
  std::unique_lock lock(mutex_);
  // Starting afresh when full is crude but bounded; the live tokens come back on their next use.
  if (grants_.size() >= capacity_) grants_.clear();
  grants_[tokenHash] = grant;
}

}  // namespace kelvo::server
