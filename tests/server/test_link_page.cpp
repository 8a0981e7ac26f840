// The page behind the https referral links, and the per-address limit of referral requests.
#include <gtest/gtest.h>

#include <string>

#include "link_page.h"
#include "server_fixture.h"

namespace kelvo::server::test {
namespace {

// Checks the referral page from its parts up to the served response: which text counts as a
// referrer id, which path a host setting stands for, how the store address is escaped, and what a
// visitor gets for each kind of link. The first three need no server. The later fixtures set their
// links or limits in Configure and send real requests.
TEST(LinkPageTest, OnlyAWellFormedIdIsAReferrer) {
  // 2147483647 is the largest signed 32-bit value and still passes; one more is refused rather
  // than wrapped. An id has one spelling only: no sign, leading zero, space or trailing text.
  struct Case {
    const char* text;
    std::optional<std::int32_t> ref;
  };
  const Case cases[] = {
      {"42", 42},
      {"2147483647", 2147483647},
      {"2147483648", std::nullopt},
      {"0", std::nullopt},
      {"042", std::nullopt},
      {"-42", std::nullopt},
      {"+42", std::nullopt},
      {"4 2", std::nullopt},
      {"", std::nullopt},
      {"42abc", std::nullopt},
      {"99999999999", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(WellFormedRef(c.text), c.ref) << c.text;
}

TEST(LinkPageTest, HostSettingsGiveTheirPaths) {
  // A path gets a closing slash when it lacks one, and never a second.
  EXPECT_EQ(LinkPath("kelvo.example"), "/");
  EXPECT_EQ(LinkPath("kelvo.example/link"), "/link/");
  EXPECT_EQ(LinkPath("kelvo.example/a/b/"), "/a/b/");
}

TEST(LinkPageTest, TheStorePageIsEscaped) {
  const std::string html = ReferralPageHtml(7, "https://store.example/?a=1&b=\"<x>\"");
  // The address lands inside a quoted attribute, where a bare quote would end it and let the rest
  // become markup.
  EXPECT_NE(html.find("href=\"https://store.example/?a=1&amp;b=&quot;&lt;x&gt;&quot;\""),
            std::string::npos)
      << html;
  EXPECT_EQ(html.find("<x>"), std::string::npos);
}

class LinkPageServerTest : public ServerTest {
 protected:
  void Configure(ApiSettings& s) override {
    // Two host settings, served at "/" and "/link/", and then the store address that the page
    // offers.
    s.links = {"kelvo.example", "kelvo.example/link", "market://details?id=com.kelvo.tiles"};
  }
};

TEST_F(LinkPageServerTest, AReferralLinkOpensTheGameOrSaysHowToGetIt) {
  struct Case {
    const char* what;
    std::string path;
    int status;
    const char* opens;  // the kelvo:// link on the page; null: none
  };
  // Both link forms must lead to the same game link: the dynamic one carries the deep link,
  // encoded, in its link member, and the ref is read from there. "42%22%3E%3Cb%3E" decodes to 42
  // followed by a quote and a tag, and is refused as a whole instead of being cut down to 42.
  const Case cases[] = {
      {"the deep link", "/?ref=42", 200, "kelvo://refer?ref=42"},
      // The HTTP library refuses a second "?" in a request: the wrapped link arrives encoded.
      {"the dynamic link around it",
       "/link/?link=https%3A%2F%2Fkelvo.example%2F%3Fref%3D42&apn=com.kelvo.tiles&amv=54", 200,
       "kelvo://refer?ref=42"},
      {"the dynamic link without its slash", "/link?link=https%3A%2F%2Fkelvo.example%2F%3Fref%3D7",
       200, "kelvo://refer?ref=7"},
      {"a repeated ref: the last one", "/?ref=1&ref=43", 200, "kelvo://refer?ref=43"},
      {"no ref", "/", 400, nullptr},
      {"a ref of 0", "/?ref=0", 400, nullptr},
      {"a ref out of range", "/?ref=2147483648", 400, nullptr},
      {"markup as the ref", "/?ref=%3Cscript%3Ealert(1)%3C/script%3E", 400, nullptr},
      {"markup after the digits", "/?ref=42%22%3E%3Cb%3E", 400, nullptr},
      {"an inner link without a query", "/link/?link=https://kelvo.example/", 400, nullptr},
  };
  for (const Case& c : cases) {
    // Adds the name of the case to each failure below.
    SCOPED_TRACE(c.what);
    Reply r = Send("GET", c.path, {});
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.text.find("market://details?id=com.kelvo.tiles"), std::string::npos)
        << "the store page is always offered: " << r.text;
    EXPECT_EQ(r.text.find("<script"), std::string::npos);
    EXPECT_EQ(r.text.find("<b>"), std::string::npos);
    if (c.opens) {
      EXPECT_NE(r.text.find(std::string("href=\"") + c.opens + "\""), std::string::npos) << r.text;
    } else {
      // A refused ref must not leave a half-made game link on the page.
      EXPECT_EQ(r.text.find("kelvo://"), std::string::npos) << r.text;
    }
  }
}

class ReferAddressLimitTest : public ServerTest {
 protected:
  void Configure(ApiSettings& s) override { s.refersPerAddress = 2; }
};

TEST_F(ReferAddressLimitTest, OneAddressIsLimitedWhateverTheAccount) {
  Account referrer = Register();
  const std::string path = "/api/user/refer/" + std::to_string(referrer.id);
  // Each account refers once, so what the third one runs into is the address limit and not a limit
  // of its own.
  Account a = Register(), b = Register(), c = Register();
  EXPECT_EQ(Call("POST", path, "Bearer " + a.token).status, 200);
  EXPECT_EQ(Call("POST", path, "Bearer " + b.token).status, 200);
  EXPECT_EQ(Call("POST", path, "Bearer " + c.token).status, 429) << "fresh accounts do not help";
  // A refusal records nothing, which is why the same account can still succeed a minute later.
  EXPECT_FALSE(storage_->FindUser(c.id)->referred);
  EXPECT_EQ(storage_->FindUser(referrer.id)->referredTo, 2);
  now_ += 60;
  EXPECT_EQ(Call("POST", path, "Bearer " + c.token).status, 200) << "a new minute";
}

}  // namespace
}  // namespace kelvo::server::test
