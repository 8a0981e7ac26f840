// The per-process memory of access tokens: never a token past its expiry, never more than its
// capacity.
#include <gtest/gtest.h>

#include "token_cache.h"

namespace kelvo::server {
namespace {

TEST(TokenCacheTest, AnOwnerIsRememberedUntilItsTokenExpires) {
  TokenCache cache;
  cache.Remember("a", {1000, 50});
  struct Case {
    const char* hash;
    Time now;
    std::optional<std::int64_t> owner;
  } cases[] = {{"a", 10, 1000}, {"a", 49, 1000}, {"a", 50, {}}, {"a", 51, {}}, {"b", 10, {}}};
  for (const auto& c : cases) EXPECT_EQ(cache.Find(c.hash, c.now), c.owner) << c.hash << c.now;
}

TEST(TokenCacheTest, AFullCacheStartsAfreshAndKeepsTheNewest) {
  TokenCache cache(2);
  cache.Remember("a", {1000, 50});
  cache.Remember("b", {1001, 50});
  cache.Remember("c", {1002, 50});
  EXPECT_FALSE(cache.Find("a", 0));
  EXPECT_EQ(cache.Find("c", 0), 1002);
}

}  // namespace
}  // namespace kelvo::server
