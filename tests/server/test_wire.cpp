// The checks of what arrives, case by case.
#include <gtest/gtest.h>

#include "credentials.h"
#include "wire.h"

namespace kelvo::server {
namespace {

// Runs the wire and credential checks over accepted and refused inputs, many of them one step past
// a limit. Parsers answer with an optional that is empty for a refusal, so an empty decoded text
// still counts as a success.
TEST(WireTest, Base64IsStrict) {
  using Out = std::optional<std::string>;
  struct Case {
    const char* text;
    Out decoded;  // empty: refused
  } cases[] = {
      {"", ""},
      {"AA==", std::string(1, '\0')},
      {"YWJj", "abc"},
      {"YWI=", "ab"},
      {"YWI", {}},
      {"YW I=", {}},
      {"YWI=\n", {}},
      {"YWJ=", {}},
      {"YQ==YQ==", {}},
      {"YW_-", {}},
      {"====", {}},
      {"Y===", {}},
      // bytes above 0x7F, which libsodium 1.0.18 alone would take for letters
      {"\xf2WI=", {}},
      {"YWI\x80", {}},
  };
  // The limit of 100 exceeds every case, so each refusal is due to the text. "YWJ=" fails where
  // "YWI=" passes because its last letter sets bits that belong to no byte.
  for (const auto& c : cases) EXPECT_EQ(DecodeBase64(c.text, 100), c.decoded) << c.text;
  EXPECT_TRUE(DecodeBase64("YWJj", 3));
  // The limit counts decoded bytes: these four characters give three.
  EXPECT_FALSE(DecodeBase64("YWJj", 2));
}

TEST(WireTest, AnalyticsLinesFollowTheEventFormat) {
  for (const char* ok : {"0:57:gh:2:12", "0:0:ls:1", "0:1000:lsk:40", "0:1000:lq:3", "0:5:ec:2",
                         "0:5:re:2", "0:5:lf:2", "0:5:lc:2", "0:5:gs:0:2", "0:5:gu:8:2147483647"}) {
    EXPECT_TRUE(ValidAnalyticsLine(ok)) << ok;
  }
  // The number of fields depends on the event: "gh" is refused with one number and "ls" with two.
  for (const char* bad : {"", "0", "0:57:gh:12", "0:57:ls:2:12", "1:57:ls:1", "0:57:ls:0",
                          "0:057:ls:1", "0:-1:ls:1", "0:57:ls:+1", "0:57:zz:1", "0:57:ls:1:",
                          "0:57:ls:2147483648", "0:57::1", ":57:ls:1", "0:57:ls:1 ", "0:57:LS:1"}) {
    EXPECT_FALSE(ValidAnalyticsLine(bad)) << bad;
  }
}

TEST(WireTest, AnalyticsSplitsAtBarsKeepingEmptyLines) {
  EXPECT_TRUE(SplitAnalytics("").empty());
  EXPECT_EQ(SplitAnalytics("a"), (std::vector<std::string>{"a"}));
  // Three bars make four pieces, the last one empty; only an empty text gives none.
  EXPECT_EQ(SplitAnalytics("a||b|"), (std::vector<std::string>{"a", "", "b", ""}));
}

TEST(WireTest, PathIdsAreCanonicalDecimals) {
  EXPECT_EQ(ParsePathId("1000"), 1000);
  EXPECT_EQ(ParsePathId("2147483647"), 2147483647);
  // 2147483648 is one past the largest 32-bit signed value.
  for (const char* bad : {"", "-1", "+1", "01", "1e3", " 1", "2147483648", "99999999999", "1a"}) {
    EXPECT_FALSE(ParsePathId(bad)) << bad;
  }
}

TEST(WireTest, PasswordsAndTokens) {
  EXPECT_TRUE(WellFormedPassword("abcdefghij12"));
  // Eleven characters are one too few; the next case has twelve but ends in a "!".
  EXPECT_FALSE(WellFormedPassword("abcdefghij1"));
  EXPECT_FALSE(WellFormedPassword("abcdefghij1!"));
  std::string t = NewToken();
  EXPECT_EQ(t.size(), 64u);
  EXPECT_NE(t, NewToken());
  EXPECT_EQ(TokenHash(t), TokenHash(t));
  EXPECT_NE(TokenHash(t), t);
  EXPECT_EQ(ParseBearer("Bearer " + t), t);
  EXPECT_FALSE(ParseBearer("bearer " + t));
  EXPECT_FALSE(ParseBearer("Bearer " + t + " "));
  EXPECT_FALSE(ParseRefresh("Bearer " + t));
}

}  // namespace
}  // namespace kelvo::server
