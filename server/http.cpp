/*
 * Matches requests to handlers and supplies the header, query and percent-decoding helpers they
 * use. Registration splits a pattern into segments once; a request's path is split by the same
 * function, so the two compare position by position. A request passes the front hook, the gate and
 * then the route table, and the closing hook runs last, whichever step made the reply. Routes and
 * hooks are read without a lock while requests are handled, so they must be set up before serving
 * starts.
 */
#include "http.h"

#include <cstdio>
#include <exception>

namespace kelvo::server {
namespace {

// Folds only ASCII letters, so the result does not depend on the process locale.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

const std::string& Find(const HttpHeaders& headers, std::string_view name) {
  // Static, so the reference returned for a missing header stays valid after the call.
  static const std::string kNone;
  for (const auto& [key, value] : headers) {
    if (SameName(key, name)) return value;
  }
  return kNone;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Keeps empty segments: "/a/b" gives "", "a", "b", and "/" gives two empty ones. A trailing slash
// therefore changes the count, and with it which routes can match.
std::vector<std::string> Segments(std::string_view path) {
  std::vector<std::string> out;
  while (true) {
    const std::size_t slash = path.find('/');
    out.emplace_back(path.substr(0, slash));
    if (slash == std::string_view::npos) return out;
    path.remove_prefix(slash + 1);
  }
}

}  // namespace

const std::string& HttpRequest::Header(std::string_view name) const {
  return Find(headers, name);
}

bool HttpRequest::HasHeader(std::string_view name) const {
  for (const auto& header : headers) {
    if (SameName(header.first, name)) return true;
  }
  return false;
}

// Splits on "&" and "=" before decoding, so an escaped "%26" or "%3D" stays part of its value. For
// "a=1&b=2&a", asking for "a" gives "1" and an empty string.
std::vector<std::string> HttpRequest::Params(std::string_view name) const {
  std::vector<std::string> values;
  std::string_view rest = query;
  while (!rest.empty()) {
    const std::size_t amp = rest.find('&');
    const std::string_view piece = rest.substr(0, amp);
    const std::size_t eq = piece.find('=');
    if (PercentDecoded(piece.substr(0, eq), true) == name) {
      values.push_back(eq == std::string_view::npos ? std::string()
                                                    : PercentDecoded(piece.substr(eq + 1), true));
    }
    if (amp == std::string_view::npos) break;
    rest.remove_prefix(amp + 1);
  }
  return values;
}

// A replaced header keeps its position and the spelling of its name; only the value changes.
void HttpResponse::SetHeader(std::string name, std::string value) {
  for (auto& header : headers) {
    if (SameName(header.first, name)) {
      header.second = std::move(value);
      return;
    }
  }
  headers.emplace_back(std::move(name), std::move(value));
}

void HttpResponse::SetContent(std::string content, std::string contentType) {
  body = std::move(content);
  SetHeader("Content-Type", std::move(contentType));
}

const std::string& HttpResponse::Header(std::string_view name) const {
  return Find(headers, name);
}

std::string PercentDecoded(std::string_view text, bool plusIsSpace) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Both digits must lie inside the text, so a "%" among the last two characters is copied as it
    // is.
    if (c == '%' && i + 2 < text.size()) {
      const int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        // For "%4a" the digits are 4 and 10, giving 74, the letter "J".
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += plusIsSpace && c == '+' ? ' ' : c;
  }
  return out;
}

void Router::Get(std::string pattern, Handler handler) {
  Add("GET", pattern, std::move(handler));
}

void Router::Post(std::string pattern, Handler handler) {
  Add("POST", pattern, std::move(handler));
}

void Router::Put(std::string pattern, Handler handler) {
  Add("PUT", pattern, std::move(handler));
}

void Router::Add(std::string method, const std::string& pattern, Handler handler) {
  routes_.push_back({std::move(method), Segments(pattern), std::move(handler)});
}

// A body the handler or gate already wrote is kept, as is an empty one with a status below 400.
void Router::FinishError(HttpResponse& res) const {
  if (res.status >= 400 && res.body.empty() && errorPage_) errorPage_(res);
}

HttpResponse Router::Error(int status) const {
  HttpResponse res;
  res.status = status;
  FinishError(res);
  return res;
}

// When the first hook returns false, the gate, routes and error page are all skipped, but the
// closing hook still runs.
void Router::Handle(HttpRequest& req, HttpResponse& res) const {
  if (!frontBefore_ || frontBefore_(req, res)) Dispatch(req, res);
  if (frontAfter_) frontAfter_(req, res);
}

void Router::Dispatch(HttpRequest& req, HttpResponse& res) const {
  try {
    if (gate_ && !gate_(req, res)) return FinishError(res);
    // Only the lookup uses GET; the handler still sees HEAD in the request.
    const std::string method = req.method == "HEAD" ? "GET" : req.method;
    const std::vector<std::string> path = Segments(req.path);
    // The first registered match wins, so a literal route must be added before a "{}" route that
    // also covers it.
    for (const Route& route : routes_) {
      if (route.method != method || route.segments.size() != path.size()) continue;
      // Entry 0 is the whole path and the wildcards follow: "/users/{}" on "/users/7" gives
      // "/users/7", "7". Kept local so that a route failing halfway leaves nothing in the request.
      std::vector<std::string> matches = {req.path};
      bool match = true;
      for (std::size_t i = 0; i < path.size() && match; ++i) {
        if (route.segments[i] == "{}") {
          matches.push_back(path[i]);
        } else {
          match = route.segments[i] == path[i];
        }
      }
      if (!match) continue;
      req.matches = std::move(matches);
      route.handler(req, res);
      return FinishError(res);
    }
    res.status = 404;
  } catch (const std::exception& e) {
    LogFailure(req, e.what());
    // Drops whatever the handler had written before it threw, headers included, so no half-made
    // reply goes out.
    res = HttpResponse();
    res.status = 500;
  } catch (...) {
    LogFailure(req, "unknown failure");
    res = HttpResponse();
    res.status = 500;
  }
  FinishError(res);
}

void Router::LogFailure(const HttpRequest& req, std::string_view cause) {
  // Only the first line: a database's detail may quote the values of a row.
  cause = cause.substr(0, cause.find('\n'));
  std::string line = "kelvo-server: ";
  line += req.method;
  line += ' ';
  line += req.path;
  line += " failed: ";
  line += cause;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace kelvo::server
