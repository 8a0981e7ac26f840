// The server's own request, response and router, between the transport and the handlers: the
// handlers never see the HTTP library.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvo::server {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method;
  std::string path;   // percent-decoded, without the query
  std::string query;  // as sent, after the "?"
  HttpHeaders headers;
  std::string body;
  std::string remoteAddr;
  std::vector<std::string> matches;  // the path segments a route's "{}" stood for

  // The first header of that name (names compare without case); empty when there is none.
  const std::string& Header(std::string_view name) const;
  bool HasHeader(std::string_view name) const;
  // The decoded values of a query member, in the order sent.
  std::vector<std::string> Params(std::string_view name) const;
};

struct HttpResponse {
  int status = 200;
  HttpHeaders headers;
  std::string body;

  void SetHeader(std::string name, std::string value);  // replaces one of the same name
  void SetContent(std::string content, std::string contentType);
  const std::string& Header(std::string_view name) const;
};

// "%41" -> "A"; with `plusIsSpace` (query strings) "+" -> " ". A bad escape stays as it is.
std::string PercentDecoded(std::string_view text, bool plusIsSpace);

class Router {
 public:
  using Handler = std::function<void(const HttpRequest&, HttpResponse&)>;
  // Runs before routing; false means it wrote the reply.
  using Gate = std::function<bool(const HttpRequest&, HttpResponse&)>;
  // Fills the body of an error reply that has none.
  using ErrorPage = std::function<void(HttpResponse&)>;

  // A pattern is a path whose "{}" segments match any one segment (empty included).
  void Get(std::string pattern, Handler handler);
  void Post(std::string pattern, Handler handler);
  void Put(std::string pattern, Handler handler);
  void SetGate(Gate gate) { gate_ = std::move(gate); }
  void SetErrorPage(ErrorPage page) { errorPage_ = std::move(page); }
  // Around everything else: `before` sees each request ahead of the gate (false: it wrote the
  // reply), `after` each reply once it is made. The browser game's CORS answers live there.
  void SetFront(Gate before, Handler after) {
    frontBefore_ = std::move(before), frontAfter_ = std::move(after);
  }
  void SetMaxBody(std::size_t bytes) { maxBody_ = bytes; }
  std::size_t MaxBody() const { return maxBody_; }

  // The whole answer to a request: the gate, the route (404 without one), the error page, and
  // 500 when a handler throws, whose cause goes to stderr. HEAD is answered as GET; the transport
  // drops the body.
  void Handle(HttpRequest& req, HttpResponse& res) const;
  // A reply the transport makes itself (a request too large or unreadable).
  HttpResponse Error(int status) const;

 private:
  struct Route {
    std::string method;
    std::vector<std::string> segments;
    Handler handler;
  };
  void Add(std::string method, const std::string& pattern, Handler handler);
  void FinishError(HttpResponse& res) const;
  static void LogFailure(const HttpRequest& req, std::string_view cause);
  void Dispatch(HttpRequest& req, HttpResponse& res) const;

  std::vector<Route> routes_;
  Gate gate_;
  ErrorPage errorPage_;
  Gate frontBefore_;
  Handler frontAfter_;
  std::size_t maxBody_ = 256 * 1024;
};

}  // namespace kelvo::server
