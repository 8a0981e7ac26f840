// kelvo-server's command line: what it takes and how it refuses the rest.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "options.h"

namespace kelvo::server {
namespace {

// Passes argument lists straight to ParseOptions, so no server has to start. The table fixes the
// exact error text, with an empty text for success; the other test follows good values into the
// fields they set.
TEST(ServerOptionsTest, ReadsTheTableOrSaysWhyNot) {
  // Most bad cases include --http, or the missing certificate could be reported instead of the
  // mistake under test. Values may follow as the next argument or after "=".
  struct Case {
    std::vector<std::string> args;
    const char* error;  // empty: the arguments are good
  } cases[] = {
      {{"--http"}, ""},
      {{"--cert", "c.pem", "--key", "k.pem"}, ""},
      {{"--help"}, ""},  // nothing else is checked
      {{}, "TLS needs --cert and --key (or --http behind a proxy)"},
      {{"--cert", "c.pem"}, "TLS needs --cert and --key (or --http behind a proxy)"},
      {{"--http", "--port", "80"}, "unknown option --port"},
      {{"--http", "--threads"}, "--threads needs a value"},
      {{"--http", "--threads", "0"}, "--threads needs a whole number from 1 to 4096, not \"0\""},
      {{"--http", "--listen", "localhost"}, "--listen needs HOST:PORT"},
      {{"--http", "--listen", "h:70000"},
       "--listen needs a whole number from 0 to 65535, not \"70000\""},
      {{"--http", "--refresh-grace=3601"},
       "--refresh-grace needs a whole number from 0 to 3600, not \"3601\""},
      {{"--http", "--app-token-file", "/nonexistent/token"}, "cannot read /nonexistent/token"},
      {{"--http", "stray"}, "unexpected argument stray"},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const auto& a : c.args) trace += a + " ";
    SCOPED_TRACE(trace);
    EXPECT_EQ(ParseOptions(c.args).Error(), c.error);
  }
}

TEST(ServerOptionsTest, ValuesLandInTheirSettings) {
  std::filesystem::create_directories(KELVO_TEST_TMP);
  // Both server suites run this binary at once: each its own file.
  const std::string token =
      std::string(KELVO_TEST_TMP) + "/server-options-token-" + std::to_string(::getpid());
  // The space, carriage return and newline must be gone from the token that is read. The stream
  // closes here, before ParseOptions opens the file.
  std::ofstream(token) << "s3cret \r\n";
  const auto o =
      ParseOptions({"--http", "--listen", "0.0.0.0:9000", "--threads=8", "--argon-mem-mib", "4",
                    "--rate-refer", "0", "--app-token-file", token});
  // Removed before the first ASSERT, so that a failure leaves no file behind.
  std::filesystem::remove(token);
  ASSERT_TRUE(o) << o.Error();
  EXPECT_EQ(o->host, "0.0.0.0");
  EXPECT_EQ(o->port, 9000);
  EXPECT_EQ(o->threads, 8);
  // The flag counts MiB and the setting bytes: 4 becomes 4194304.
  EXPECT_EQ(o->api.passwordCost.memBytes, 4u << 20);
  // Zero is a valid value here, unlike for --threads.
  EXPECT_EQ(o->api.refersPerAccount, 0);
  EXPECT_EQ(o->api.appToken, "s3cret");
  EXPECT_EQ(o->db, "kelvo.sqlite");  // the default stays
  // The newline and spaces tie the match to the option's own line in the usage text.
  EXPECT_NE(Usage().find("\n  --rate-refer-address N "), std::string::npos);
}

}  // namespace
}  // namespace kelvo::server
