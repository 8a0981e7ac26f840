// The browser game's folder served beside the API, and the API's CORS answers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "http.h"
#include "web_front.h"

namespace kelvo::server::test {
namespace {

namespace fs = std::filesystem;

// The temporary stream is flushed and closed at the end of the statement, so the file is complete
// when this returns. Binary mode keeps the bytes as given.
void Write(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// Requests go straight to the router without a socket or a server, so the tests see the response
// object as the handlers left it.
class WebFrontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The suite runs once per database, side by side: each run has a folder of its own.
    folder_ = fs::path(KELVO_TEST_TMP) / ("web-front-" + std::to_string(getpid()));
    // A process id can be used again, so a folder left by an earlier run is emptied first.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    Write(folder_ / "index.html", "<html>page</html>");
    Write(folder_ / "kelvo.0123456789abcdef.wasm", "wasm bytes");
    Write(folder_ / "kelvo.0123456789abcdef.wasm.gz", "gzipped wasm");
    Write(folder_ / "sw.js", "worker");
    // Mounted before the API's own routes, as in the server.
    MountWebFront(router_, {folder_.string(), {"https://game.example"}});
    // This route has the same path as the game's page and is registered after it; the tests expect
    // the page to win.
    router_.Get("/", [](const HttpRequest&, HttpResponse& res) {
      res.SetContent("link page", "text/html");
    });
    router_.Get("/privacy", [](const HttpRequest&, HttpResponse& res) {
      res.SetContent("policy", "text/html");
    });
    router_.Get("/api/user/{}", [](const HttpRequest&, HttpResponse& res) {
      res.SetContent("{}", "application/json");
    });
  }

  // Builds a request by hand, lets the router answer it and returns the response. The peer address
  // and the body stay at their defaults.
  HttpResponse Get(const std::string& path, HttpHeaders headers = {},
                   const std::string& method = "GET") {
    HttpRequest req;
    req.method = method;
    req.path = path;
    req.headers = std::move(headers);
    HttpResponse res;
    router_.Handle(req, res);
    return res;
  }

  fs::path folder_;
  Router router_;
};

TEST_F(WebFrontTest, FilesHaveTheirTypesAndHashedNamesAreKeptForGood) {
  // A name with a hash in it stands for one content, so it may be cached for 31536000 seconds,
  // which is 365 days of 86400. The other names stay the same when their content changes, and
  // no-cache makes a browser ask again before it uses its copy.
  struct Case {
    const char* path;
    const char* type;
    const char* cache;
  };
  const Case cases[] = {
      {"/", "text/html; charset=UTF-8", "no-cache"},
      {"/index.html", "text/html; charset=UTF-8", "no-cache"},
      {"/sw.js", "text/javascript; charset=UTF-8", "no-cache"},
      {"/kelvo.0123456789abcdef.wasm", "application/wasm", "public, max-age=31536000, immutable"},
  };
  for (const Case& c : cases) {
    const HttpResponse res = Get(c.path);
    EXPECT_EQ(res.status, 200) << c.path;
    EXPECT_EQ(res.Header("Content-Type"), c.type) << c.path;
    EXPECT_EQ(res.Header("Cache-Control"), c.cache) << c.path;
    EXPECT_EQ(res.Header("X-Content-Type-Options"), "nosniff") << c.path;
    // Under a policy that restricts scripts, browsers refuse to compile WebAssembly without this
    // source expression.
    EXPECT_NE(res.Header("Content-Security-Policy").find("'wasm-unsafe-eval'"), std::string::npos);
  }
  // The game's page, not the link page, answers "/" (a referral link's "/?ref=ID").
  EXPECT_EQ(Get("/").body, "<html>page</html>");
}

TEST_F(WebFrontTest, TheCompressedCopyGoesOnlyToClientsThatTakeGzip) {
  const HttpResponse plain = Get("/kelvo.0123456789abcdef.wasm");
  EXPECT_EQ(plain.body, "wasm bytes");
  EXPECT_EQ(plain.Header("Content-Encoding"), "");
  const HttpResponse gzip =
      Get("/kelvo.0123456789abcdef.wasm", {{"Accept-Encoding", "br, gzip, deflate"}});
  // gzip stands in the middle of the list, so the header has to be searched rather than compared
  // as a whole.
  EXPECT_EQ(gzip.body, "gzipped wasm");
  EXPECT_EQ(gzip.Header("Content-Encoding"), "gzip");
  // Without Vary, a shared cache could hand the gzipped bytes to a client that did not ask for
  // them.
  EXPECT_EQ(gzip.Header("Vary"), "Accept-Encoding");
  // A file without a compressed copy goes as it is.
  EXPECT_EQ(Get("/sw.js", {{"Accept-Encoding", "gzip"}}).Header("Content-Encoding"), "");
}

TEST_F(WebFrontTest, TheApiRoutesKeepTheirPathsAndUnknownFilesAreMissing) {
  // The folder has no file of this name, so the request must get past the mounted front to the
  // route registered later.
  EXPECT_EQ(Get("/privacy").body, "policy");
  EXPECT_EQ(Get("/missing.js").status, 404);
  // The compressed copy is on disk, but it is not to be had under its own name.
  EXPECT_EQ(Get("/kelvo.0123456789abcdef.wasm.gz").status, 404);
  EXPECT_EQ(Get("/a/b").status, 404);
}

TEST_F(WebFrontTest, OnlyAConfiguredOriginMayCallTheApiFromItsPage) {
  // An origin is scheme, host and port together, so the same host on port 8443 is a different one.
  // Browsers send "null" for pages with an opaque origin, such as sandboxed frames.
  struct Case {
    const char* origin;
    int preflight;
    const char* allowOrigin;
  };
  const Case cases[] = {
      {"https://game.example", 204, "https://game.example"},
      {"https://evil.example", 403, ""},
      {"https://game.example:8443", 403, ""},
      {"null", 403, ""},
  };
  for (const Case& c : cases) {
    const HttpResponse pre = Get(
        "/api/user/1", {{"Origin", c.origin}, {"Access-Control-Request-Method", "PUT"}}, "OPTIONS");
    EXPECT_EQ(pre.status, c.preflight) << c.origin;
    EXPECT_EQ(pre.Header("Access-Control-Allow-Origin"), c.allowOrigin) << c.origin;
    const HttpResponse get = Get("/api/user/1", {{"Origin", c.origin}});
    // The request itself is answered whatever the origin. What keeps a foreign page from reading
    // the answer is the browser, which finds no Access-Control-Allow-Origin in it.
    EXPECT_EQ(get.status, 200) << c.origin;
    EXPECT_EQ(get.Header("Access-Control-Allow-Origin"), c.allowOrigin) << c.origin;
    EXPECT_EQ(get.Header("Access-Control-Allow-Credentials"), "") << c.origin;
  }
  const HttpResponse pre = Get("/api/user/1", {{"Origin", "https://game.example"}}, "OPTIONS");
  // A page may send a header of its own, such as token, across origins only if the preflight
  // answer names it.
  EXPECT_NE(pre.Header("Access-Control-Allow-Headers").find("token"), std::string::npos);
  // The game's files are no API: no CORS answers there.
  EXPECT_EQ(Get("/", {{"Origin", "https://game.example"}}).Header("Access-Control-Allow-Origin"),
            "");
}

// Mounting must throw both for a folder that exists without index.html and for one that does not
// exist, so a wrong path shows at start rather than as missing pages later.
TEST(WebFrontFolderTest, AFolderWithoutThePageIsRefused) {
  const fs::path empty = fs::path(KELVO_TEST_TMP) / ("web-front-empty-" + std::to_string(getpid()));
  fs::create_directories(empty);
  Router router;
  EXPECT_THROW(MountWebFront(router, {empty.string(), {}}), std::exception);
  EXPECT_THROW(MountWebFront(router, {(empty / "absent").string(), {}}), std::exception);
}

}  // namespace
}  // namespace kelvo::server::test
