/*
 * Keeps a folder of built web files in memory and serves them, and adds cross-origin headers to
 * the API's replies. MountWebFront installs the two front hooks first; then, if a folder is set,
 * ReadFolder loads it and each file gets a route. The handlers share that one read-only map, so a
 * file changed on disk shows only after mounting again. Serve picks the plain or gzipped body for
 * each reply.
 */
#include "web_front.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace kelvo::server {
namespace {

namespace fs = std::filesystem;

struct WebFile {
  std::string type;
  std::string body;
  std::string gzipped;  // FILE.gz beside it, when the build made one
  bool immutable = false;
};

using WebFiles = std::map<std::string, WebFile>;

// Binary mode keeps .wasm and .gz bytes exact. An empty file gives an empty string.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A name that carries its contents' hash ("kelvo.0123456789abcdef.wasm") never changes meaning.
bool HashedName(const std::string& name) {
  // Exactly 16 lower-case hex digits and one extension of lower-case letters:
  // "a.0123456789abcdef.js" matches, "a.0123456789abcdef.js.map" does not.
  static const std::regex hashed(R"(.*\.[0-9a-f]{16}\.[a-z]+)");
  return std::regex_match(name, hashed);
}

std::shared_ptr<const WebFiles> ReadFolder(const std::string& folder) {
  auto files = std::make_shared<WebFiles>();
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    // A .gz file is only an alternative body for its plain neighbour, so one without a neighbour
    // is not served.
    if (name.ends_with(".gz")) continue;
    WebFile& f = (*files)[name];
    f.type = WebContentType(name);
    f.body = ReadAll(entry.path());
    f.immutable = HashedName(name);
    const fs::path gz = entry.path().string() + ".gz";
    if (fs::is_regular_file(gz)) f.gzipped = ReadAll(gz);
  }
  // Failing here, at mounting, lets the "/" handler call at("index.html") without a check.
  if (!files->contains("index.html")) throw std::runtime_error(folder + " has no index.html");
  return files;
}

bool AcceptsGzip(const HttpRequest& req) {
  const std::string& accept = req.Header("Accept-Encoding");
  return accept.find("gzip") != std::string::npos;
}

void Serve(const WebFile& f, const HttpRequest& req, HttpResponse& res) {
  const bool gzip = !f.gzipped.empty() && AcceptsGzip(req);
  // The type stays that of the unpacked file; Content-Encoding tells the browser to unpack it.
  res.SetContent(gzip ? f.gzipped : f.body, f.type);
  if (gzip) res.SetHeader("Content-Encoding", "gzip");
  // Sent with plain replies too, so a cache keeps both forms apart.
  res.SetHeader("Vary", "Accept-Encoding");
  // The page, the manifest and the service worker name the hashed files: always asked anew.
  res.SetHeader("Cache-Control", f.immutable ? "public, max-age=31536000, immutable" : "no-cache");
  // Browsers then go by the declared type, so a new kind of file needs its entry in
  // WebContentType.
  res.SetHeader("X-Content-Type-Options", "nosniff");
  res.SetHeader("Referrer-Policy", "no-referrer");
  res.SetHeader("Content-Security-Policy",
                "default-src 'self'; script-src 'self' 'unsafe-inline' 'wasm-unsafe-eval'; "
                "style-src 'self' 'unsafe-inline'; img-src 'self' data:; connect-src 'self'; "
                "frame-ancestors 'none'");
}

// rfind from position 0 can match only at the start; "/api" without the final slash does not
// count.
bool IsApi(const HttpRequest& req) {
  return req.path.rfind("/api/", 0) == 0;
}

}  // namespace

std::string WebContentType(const std::string& name) {
  static const std::map<std::string, std::string> types = {
      {".html", "text/html; charset=UTF-8"},
      {".js", "text/javascript; charset=UTF-8"},
      {".wasm", "application/wasm"},
      {".data", "application/octet-stream"},
      {".webmanifest", "application/manifest+json"},
      {".json", "application/json"},
      {".png", "image/png"},
      {".webp", "image/webp"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
  };
  // Only the last extension counts, and case matters: ".PNG" falls back to
  // application/octet-stream.
  const auto it = types.find(fs::path(name).extension().string());
  return it == types.end() ? "application/octet-stream" : it->second;
}

void MountWebFront(Router& router, const WebFrontSettings& settings) {
  const std::vector<std::string> origins = settings.origins;
  auto allowed = [origins](const HttpRequest& req) {
    const std::string& origin = req.Header("Origin");
    // Origins match as whole strings, port included. A request without an Origin is never allowed.
    return !origin.empty() && std::find(origins.begin(), origins.end(), origin) != origins.end();
  };
  // A page of another origin asks first (a preflight) and reads an answer only when it names its
  // origin. Credentials travel in headers, never in cookies, so none are allowed.
  router.SetFront(
      [allowed](const HttpRequest& req, HttpResponse& res) {
        if (req.method != "OPTIONS" || !IsApi(req)) return true;
        res.status = allowed(req) ? 204 : 403;
        return false;
      },
      [allowed](const HttpRequest& req, HttpResponse& res) {
        if (!IsApi(req) || !allowed(req)) return;
        res.SetHeader("Access-Control-Allow-Origin", req.Header("Origin"));
        // The reply names the caller's own origin, so a cache must not reuse it for another.
        res.SetHeader("Vary", "Origin");
        if (req.method == "OPTIONS") {
          res.SetHeader("Access-Control-Allow-Methods", "GET, POST, PUT");
          res.SetHeader("Access-Control-Allow-Headers", "Authorization, Content-Type, token");
          res.SetHeader("Access-Control-Max-Age", "600");
        }
      });
  // The hooks are already set, so the API answers other origins even when no game is served.
  if (settings.folder.empty()) return;
  std::shared_ptr<const WebFiles> files = ReadFolder(settings.folder);
  // The page answers "/" with any query: a referral link opens the game itself.
  router.Get("/", [files](const HttpRequest& req, HttpResponse& res) {
    Serve(files->at("index.html"), req, res);
  });
  for (const auto& [name, file] : *files) {
    // The pointer stays good because the handler also holds the map, which is const and never
    // moves its entries.
    const WebFile* served = &file;
    router.Get("/" + name, [files, served](const HttpRequest& req, HttpResponse& res) {
      Serve(*served, req, res);
    });
  }
}

}  // namespace kelvo::server
