// The server's own request, response and router.
#include <gtest/gtest.h>

#include <stdexcept>

#include "http.h"

namespace kelvo::server::test {
namespace {

// Tests routing and parsing without a socket: requests are filled in by hand and passed straight
// to the router or to the request's own helpers. The handlers in RouterTest answer with their name
// and the captured path segments, so a body shows which route ran and what it captured. Routes and
// the error page are registered in SetUp before any request is handled, and the gate is added by
// the one test that needs it.
HttpRequest Request(std::string method, std::string path, std::string query = "") {
  HttpRequest req;
  req.method = std::move(method);
  req.path = std::move(path);
  req.query = std::move(query);
  return req;
}

class RouterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto name = [](std::string what) {
      // Captures the name by copy, because the router calls the handler after name() has returned.
      return [what](const HttpRequest& req, HttpResponse& res) {
        std::string body = what;
        // Starts at 1, as entry 0 is not a capture. "/api/user/1000/ref" gives "counts 1000".
        for (std::size_t i = 1; i < req.matches.size(); ++i)
          body.append(" ").append(req.matches[i]);
        res.SetContent(body, "text/plain");
      };
    };
    router_.Post("/api/user", name("register"));
    router_.Post("/api/user/refer/{}", name("refer"));
    router_.Get("/api/user/{}/ref", name("counts"));
    router_.Get("/api/user/{}", name("user"));
    router_.Put("/api/user/{}", name("put"));
    router_.Get("/", name("root"));
    // The exception must end in the router as a 500, and its text must not appear in the body: the
    // table expects "error 500".
    router_.Get("/throws", [](const HttpRequest&, HttpResponse&) {
      throw std::runtime_error("storage gone");
    });
    router_.SetErrorPage([](HttpResponse& res) {
      res.SetContent(std::string("error ") + std::to_string(res.status), "text/plain");
    });
  }

  HttpResponse Answer(HttpRequest req) {
    HttpResponse res;
    router_.Handle(req, res);
    return res;
  }

  Router router_;
};

TEST_F(RouterTest, RoutesByMethodAndSegments) {
  // HEAD runs the GET handler and keeps its body at this level. Methods are compared with their
  // case, so "get" finds nothing. ".." is an ordinary segment that is not resolved, which leaves
  // that path too long for any route.
  struct Case {
    const char* method;
    const char* path;
    int status;
    const char* body;
  } cases[] = {
      {"POST", "/api/user", 200, "register"},
      {"GET", "/api/user/1000", 200, "user 1000"},
      {"HEAD", "/api/user/1000", 200, "user 1000"},
      {"GET", "/api/user/", 200, "user "},  // an empty segment is still a segment
      {"GET", "/api/user/1000/ref", 200, "counts 1000"},
      {"PUT", "/api/user/1000", 200, "put 1000"},
      {"POST", "/api/user/refer/1001", 200, "refer 1001"},
      {"GET", "/", 200, "root"},
      {"GET", "/api/user", 404, "error 404"},
      {"GET", "/api/user/1000/ref/x", 404, "error 404"},
      {"GET", "/api/user/a/../../etc/passwd", 404, "error 404"},
      {"DELETE", "/api/user/1000", 404, "error 404"},
      {"get", "/api/user/1000", 404, "error 404"},
      {"GET", "/throws", 500, "error 500"},
  };
  for (const Case& c : cases) {
    HttpResponse res = Answer(Request(c.method, c.path));
    EXPECT_EQ(res.status, c.status) << c.method << " " << c.path;
    EXPECT_EQ(res.body, c.body) << c.method << " " << c.path;
  }
}

TEST_F(RouterTest, TheGateAnswersFirstAndErrorsWithABodyKeepIt) {
  // True lets the request go on to its route; false ends it with what the gate has set. The 400
  // has no body and gets the error page, while the 429 keeps its own.
  router_.SetGate([](const HttpRequest& req, HttpResponse& res) {
    if (req.Header("token") == "right") return true;
    res.status = req.HasHeader("token") ? 429 : 400;
    if (res.status == 429) res.SetContent("slow down", "text/plain");
    return false;
  });
  HttpRequest req = Request("GET", "/api/user/7");
  EXPECT_EQ(Answer(req).body, "error 400");
  req.headers = {{"TOKEN", "wrong"}};
  EXPECT_EQ(Answer(req).body, "slow down");
  // Names match in any case, and of two equal headers the first decides.
  req.headers = {{"Token", "right"}, {"token", "ignored: the first one counts"}};
  EXPECT_EQ(Answer(req).body, "user 7");
  EXPECT_EQ(router_.Error(413).body, "error 413");
}

TEST(HttpRequestTest, QueryMembersAreDecodedInOrder) {
  HttpRequest req =
      Request("GET", "/", "ref=1&link=https%3A%2F%2Fa%2F%3Fref%3D4&ref=4+2&x&ref=%zz");
  // The query is split before it is decoded, so the ref inside the encoded link is not counted as
  // one of these. A plus becomes a space, and the broken escape %zz stays as written.
  EXPECT_EQ(req.Params("ref"), (std::vector<std::string>{"1", "4 2", "%zz"}));
  EXPECT_EQ(req.Params("link"), std::vector<std::string>{"https://a/?ref=4"});
  EXPECT_EQ(req.Params("x"), std::vector<std::string>{""});
  EXPECT_TRUE(req.Params("missing").empty());
  // With false a plus stays a plus, as it must in a path; the cut-off "%4" is kept too.
  EXPECT_EQ(PercentDecoded("/api/user/1000%20OR%201=1+%4", false), "/api/user/1000 OR 1=1+%4");
}

TEST(HttpResponseTest, SetHeaderReplacesWhateverTheCase) {
  HttpResponse res;
  res.SetHeader("Retry-After", "5");
  res.SetHeader("retry-after", "6");
  res.SetContent("{}", "application/json");
  // Two headers, not three: the second Retry-After replaced the first, and the content type is the
  // other.
  EXPECT_EQ(res.headers.size(), 2u);
  EXPECT_EQ(res.Header("RETRY-AFTER"), "6");
  EXPECT_EQ(res.Header("Content-Type"), "application/json");
  EXPECT_EQ(res.Header("Server"), "");
}

}  // namespace
}  // namespace kelvo::server::test
