/*
 * Serves the landing page of a referral link: it finds the referral number in the query, checks
 * it, and builds a page that opens the game through its own URL scheme or says the link is
 * incomplete. One handler serves the paths taken from both host settings. A missing and a
 * malformed number both become an empty optional, which selects the 400 status and the wording.
 */
#include "link_page.h"

#include <cstdint>

namespace kelvo::server {
namespace {

std::string Escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// "ref" of a query string as the game reads it: the last one wins.
std::optional<std::string> RefOfQuery(std::string_view query) {
  std::optional<std::string> ref;
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view piece = query.substr(0, amp);
    // The value is taken as it stands, because Params has already decoded the link once. An empty
    // "ref=" still replaces an earlier one, and WellFormedRef then refuses it.
    if (piece.substr(0, 4) == "ref=") ref = std::string(piece.substr(4));
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return ref;
}

// The referrer of a request: its own "ref", or that of the inner link a dynamic link carries.
std::optional<std::int32_t> RequestRef(const HttpRequest& req) {
  // A repeated member: the last one counts, as in the game.
  if (const auto refs = req.Params("ref"); !refs.empty()) return WellFormedRef(refs.back());
  // Reached only without an outer "ref"; a malformed one has already ended the search.
  // "link=x%3Fref%3D42" is decoded to "x?ref=42" and gives 42.
  if (const auto links = req.Params("link"); !links.empty()) {
    const std::string& link = links.back();
    const std::size_t q = link.find('?');
    if (q == std::string::npos) return std::nullopt;
    if (auto ref = RefOfQuery(std::string_view(link).substr(q + 1))) return WellFormedRef(*ref);
  }
  return std::nullopt;
}

}  // namespace

// Keeps everything from the first slash and ends it with one: "host/link" gives "/link/", a bare
// "host" gives "/". The setting must carry no scheme, whose slashes would be taken for the path.
std::string LinkPath(std::string_view hostSetting) {
  const std::size_t slash = hostSetting.find('/');
  if (slash == std::string_view::npos) return "/";
  std::string path(hostSetting.substr(slash));
  if (path.back() != '/') path += '/';
  return path;
}

// Ten digits at most, so the 64-bit value cannot overflow before the range check: "2147483647"
// passes, "2147483648" does not. Refusing a leading zero excludes 0 itself and leaves each number
// a single spelling.
std::optional<std::int32_t> WellFormedRef(std::string_view text) {
  if (text.empty() || text.size() > 10 || text[0] == '0') return std::nullopt;
  std::int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (v > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(v);
}

std::string ReferralPageHtml(std::optional<std::int32_t> ref, std::string_view storePageUrl) {
  std::string open;
  if (ref) open = "kelvo://refer?ref=" + std::to_string(*ref);
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
      "<title>Kelvo: an invitation</title>";
  if (ref) html += "<meta http-equiv=\"refresh\" content=\"0; url=" + Escaped(open) + "\">";
  html +=
      "<style>body{font-family:sans-serif;max-width:32em;margin:3em auto;padding:0 1em;"
      "line-height:1.5;text-align:center}a.open{display:inline-block;padding:.7em 1.6em;"
      "border-radius:2em;background:#6a3fc1;color:#fff;text-decoration:none}</style>"
      "</head><body><h1>Kelvo</h1>";
  if (ref) {
    html += "<p>A friend invited you to Kelvo, a puzzle game of picture tiles.</p>";
    html += "<p><a class=\"open\" href=\"" + Escaped(open) + "\">Open in Kelvo</a></p>";
    html += "<p>Nothing happened? You do not have the game yet.";
  } else {
    html += "<p>This invitation link is not complete.";
  }
  // Finishes the paragraph that either branch above left open.
  if (!storePageUrl.empty()) {
    html += " Get it from <a href=\"" + Escaped(storePageUrl) + "\">its store page</a>";
    html += ref ? ", then open this link again.</p>" : ".</p>";
  } else {
    html += " Get it from your app store.</p>";
  }
  if (ref)
    html += "<p>Or type the code <strong>" + std::to_string(*ref) + "</strong> in the game.</p>";
  html += "</body></html>\n";
  return html;
}

void MountLinkPages(Router& router, const LinkPageSettings& settings) {
  // Copied into the handler, which the router keeps and may run after the settings are gone.
  const std::string store = settings.storePageUrl;
  auto page = [store](const HttpRequest& req, HttpResponse& res) {
    const std::optional<std::int32_t> ref = RequestRef(req);
    // The 400 reply gets a body of its own below, so the router's error page does not replace it.
    res.status = ref ? 200 : 400;
    res.SetHeader("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
    res.SetHeader("X-Content-Type-Options", "nosniff");
    res.SetHeader("Referrer-Policy", "no-referrer");
    res.SetContent(ReferralPageHtml(ref, store), "text/html; charset=UTF-8");
  };
  for (const std::string& host : {settings.deepLinkHost, settings.dynamicLinkHost}) {
    if (host.empty()) continue;
    // "/link/" answers "/link" too.
    const std::string path = LinkPath(host);
    router.Get(path, page);
    // The router counts the empty segment after a trailing slash, so the shorter form needs its
    // own route. The root path has no shorter form.
    if (path.size() > 1) router.Get(path.substr(0, path.size() - 1), page);
  }
}

}  // namespace kelvo::server
