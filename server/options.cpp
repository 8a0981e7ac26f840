/*
 * Turns the command line into a ServerOptions and decides whether a server may start with it.
 * ParseOptions fills in the weakest sources first, the environment and the values built in, then
 * parses the arguments over them and checks the rules that span several options. One table
 * describes the options for both parsing and the help text, so the two cannot drift apart.
 * RefusalToStart is a separate step that the caller runs on the finished options.
 */
#include "options.h"

#include <cstdlib>
#include <ctime>
#include <fstream>

#include "platform/core/args.h"

namespace kelvo::server {
namespace {

// 1,073,741,824, the largest power of two a 32-bit int holds.
constexpr int kRateMax = 1 << 30;
// As a lifetime in seconds this is about 34 years.
constexpr long kTtlMax = 1L << 30;

// The system clock plus the number in `path` (0 while the file is missing or not a number).
std::function<Time()> OffsetClock(const std::string& path) {
  // The path is copied into the closure, which lives on in the settings after the caller's string
  // is gone. The file is opened anew on each call, so an edit takes effect at the next look at the
  // clock.
  return [path] {
    Time offset = 0;
    std::ifstream in(path);
    // A file that did not open fails this extraction as well, so one test covers both cases. With
    // 3600 in the file, the clock runs an hour ahead.
    if (!(in >> offset)) offset = 0;
    return static_cast<Time>(std::time(nullptr)) + offset;
  };
}

// Takes the first line only, without the spaces and carriage returns at its end, so a file saved
// with Windows line ends gives the same token: "abc \r\n" becomes "abc". An empty file is not a
// failure here; it yields an empty token, which ParseOptions then refuses.
Result<std::string> TrimmedFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) return Failure{"cannot read " + path};
  std::string text;
  std::getline(in, text);
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

// The handlers keep a reference to `o`, so it must outlive the returned reader. An option that is
// not given leaves whatever its handler would have replaced, which is how earlier defaults
// survive.
ArgReader Table(ServerOptions& o) {
  ArgReader t("kelvo-server");
  t.Usage("[options]")
      .Option("--listen", "HOST:PORT", "address to serve (default 127.0.0.1:8443)",
              [&o](const std::string& v) -> Result<void> {
                // Splitting at the last colon leaves those of an IPv6 host alone: "[::1]:8443"
                // gives the host "[::1]", brackets included, and the port 8443.
                const auto colon = v.rfind(':');
                if (colon == std::string::npos) return Failure{"--listen needs HOST:PORT"};
                auto port = ArgReader::ReadInteger<int>("--listen", v.substr(colon + 1), 0, 65535);
                if (!port) return Failure{port.Error()};
                // Host and port are stored together, once the port has proved valid, so a bad
                // value changes neither.
                o.host = v.substr(0, colon);
                o.port = *port;
                return {};
              })
      .Path("--cert", o.cert, "FILE", "TLS certificate chain (PEM)")
      .Path("--key", o.key, "FILE", "its private key (PEM)")
      .Flag("--http", o.plainHttp, "serve plain HTTP instead, for a TLS-terminating proxy in front")
      .Path("--db", o.db, "FILE|URL", "SQLite file (default kelvo.sqlite) or postgresql://... URL")
      .Option("--app-token-file", "FILE",
              "the application token clients send in the \"token\" header\n"
              "(else $KELVO_APP_TOKEN, else the build's data/settings.json)",
              [&o](const std::string& v) -> Result<void> {
                auto token = TrimmedFile(v);
                if (!token) return Failure{token.Error()};
                o.api.appToken = *token;
                // ParseOptions may have set this mark for the built-in token, which the line above
                // has just replaced. Left set, it would make RefusalToStart turn the server away.
                o.appTokenIsBuilds = false;
                return {};
              })
      .Path("--web", o.web.folder, "DIR",
            "serve the browser game that scripts/build-web.sh built in DIR at /")
      .Option("--allow-origin", "ORIGIN",
              "a page at ORIGIN (https://host[:port]) may call the API; may be given again",
              [&o](const std::string& v) -> Result<void> {
                // Searching backwards from position 0 can match only at the very start, so this is
                // a prefix test.
                if (v.rfind("http://", 0) != 0 && v.rfind("https://", 0) != 0)
                  return Failure{"--allow-origin needs http://HOST[:PORT] or https://HOST[:PORT]"};
                o.web.origins.push_back(v);
                return {};
              })
      .Integer("--threads", o.threads, 1, 4096, "N",
               "worker threads for the requests that write, each of which may wait on the "
               "database (default 64)")
      .Integer("--readers", o.readers, 1, 4096, "N",
               "on PostgreSQL, threads for the reads (default: four an event loop)")
      .Integer("--loops", o.loops, 1, 1024, "N",
               "event loops, a thread each, serving the connections and the reads (default: "
               "one a core the process may run on)")
      .Integer("--max-connections", o.maxConnections, 1, 1 << 24, "N",
               "open connections at most; one more is closed when accepted (default\n"
               "10000, and never more than the open-file limit leaves room for)")
      .Integer("--handshake-timeout", o.handshakeTimeout, 1, 3600, "S",
               "seconds a new connection has to finish its TLS handshake (default 5)")
      .Path("--access-log", o.accessLog, "FILE|-|off",
            "one JSON line a request (default - for stdout)")
      .Integer("--analytics-per-request", o.api.analyticsLinesPerRequest, 1, kRateMax, "N",
               "analytics lines one upload may carry; more is refused with 429\n"
               "(default 5000)")
      .Integer("--analytics-per-day", o.api.analytics.linesPerDay, 1, kRateMax, "N",
               "analytics lines stored for one account in a day (UTC); an upload that\n"
               "would pass it is refused with 429 (default 20000)")
      .Integer("--analytics-kept", o.api.analytics.linesKept, 1, kRateMax, "N",
               "analytics lines kept for one account, the newest; older ones are\n"
               "deleted as new ones arrive (default 100000)")
      .Text("--trusted-proxy", o.api.trustedProxy, "ADDR",
            "take the client address from X-Real-IP when it comes from ADDR")
      .Integer("--rate-address", o.api.ratePerAddress, 0, kRateMax, "N",
               "API requests a minute from one address (default 600; 0 = off)")
      .Integer("--rate-account", o.api.ratePerAccount, 0, kRateMax, "N",
               "requests a minute for one account (default 300; 0 = off)")
      .Integer("--rate-password", o.api.passwordChecksPerAddress, 0, kRateMax, "N",
               "password checks a minute from one address (default 60; 0 = off)")
      .Integer("--rate-refer", o.api.refersPerAccount, 0, kRateMax, "N",
               "referral requests a minute for one account (default 10; 0 = off)")
      .Integer("--rate-refer-address", o.api.refersPerAddress, 0, kRateMax, "N",
               "referral requests a minute from one address (default 30; 0 = off)")
      .Text("--deep-link-host", o.api.links.deepLinkHost, "H[/P]",
            "the referral link's host and path (default: the build's deepLinkHost);\n"
            "its https link is answered with a page that opens the game")
      .Text("--dynamic-link-host", o.api.links.dynamicLinkHost, "H[/P]",
            "the same for the link that wraps it (default: dynamicLinkHost)")
      .Text("--store-url", o.api.links.storePageUrl, "URL",
            "where the page sends a visitor without the game (storePageUrl)")
      .Integer("--argon-ops", o.api.passwordCost.ops, 1, 100, "N", "Argon2id passes (default 2)")
      .Option("--argon-mem-mib", "N", "Argon2id memory in MiB (default 12)",
              [&o](const std::string& v) -> Result<void> {
                auto mib = ArgReader::ReadInteger<std::size_t>("--argon-mem-mib", v, 1, 4096);
                if (!mib) return Failure{mib.Error()};
                // MiB to bytes: 12 becomes 12,582,912.
                o.api.passwordCost.memBytes = *mib << 20;
                return {};
              })
      .Integer("--access-ttl", o.api.accessTtl, 1, kTtlMax, "S",
               "access token lifetime in seconds (default 3600)")
      .Integer("--refresh-ttl", o.api.refreshTtl, 1, kTtlMax, "S",
               "refresh token lifetime in seconds (default 5184000)")
      .Integer("--refresh-grace", o.api.refreshGrace, 0, 3600, "S",
               "how long a spent refresh token still works (default 60)")
      .Option("--clock-offset-file", "FILE",
              "for tests: seconds to add to the clock, read from FILE at every\n"
              "look (so a test moves time on without waiting)",
              [&o](const std::string& v) -> Result<void> {
                // If the option is repeated, the last file wins. When no clock is set, the token
                // sweeper in main uses the system time.
                o.api.clock = OffsetClock(v);
                return {};
              })
      .Flag("--dev", o.dev,
            "for development: allow the build's own application token\n"
            "(data/settings.json), which is public")
      .Flag("--help", o.help, "this text")
      .Alias("-h");
  return t;
}

}  // namespace

std::string Usage() {
  // The table can only be built around an options object. This one is bound to it for the help
  // text and never parsed into.
  ServerOptions unused;
  return Table(unused).Help();
}

Result<ServerOptions> ParseOptions(const std::vector<std::string>& args) {
  ServerOptions o;
  // The token's sources go from weakest to strongest: the build's fills in where this one is
  // empty, and --app-token-file, handled during the parse, replaces either.
  if (const char* env = std::getenv("KELVO_APP_TOKEN")) o.api.appToken = env;
#ifdef KELVO_DEFAULT_APP_TOKEN
  // Testing for empty rather than unset means KELVO_APP_TOKEN="" also falls back to the build's
  // token.
  if (o.api.appToken.empty()) {
    o.api.appToken = KELVO_DEFAULT_APP_TOKEN;
    o.appTokenIsBuilds = true;
  }
#endif
#ifdef KELVO_DEFAULT_DEEP_LINK_HOST
  // The values are matched to fields by position: deep link host, dynamic link host, store page.
  // One guard stands for three macros, so a build has to define them together. Set before the
  // parse, they give way to the link options.
  o.api.links = {KELVO_DEFAULT_DEEP_LINK_HOST, KELVO_DEFAULT_DYNAMIC_LINK_HOST,
                 KELVO_DEFAULT_STORE_PAGE_URL};
#endif
  if (auto parsed = Table(o).Parse(args); !parsed) return Failure{parsed.Error()};
  // This has to come before the checks below: a bare --help names no certificate, so it would
  // otherwise end in the TLS error.
  if (o.help) return o;
  if (o.api.appToken.empty()) return Failure{"no application token configured"};
  // One of the two files is not enough. With --http neither is needed, and main does not pass them
  // on even if they are given.
  if (!o.plainHttp && (o.cert.empty() || o.key.empty()))
    return Failure{"TLS needs --cert and --key (or --http behind a proxy)"};
  return o;
}

// Judges by where the token came from, not by its text. A token from the environment never sets
// the mark, so it starts without --dev.
std::string RefusalToStart(const ServerOptions& o) {
  // A deployment names its token; only development runs on the one the repository carries. A
  // token given explicitly is taken as meant, so a release tree's own token still starts.
  if (!o.dev && o.appTokenIsBuilds)
    return "no application token configured, and the build's own (data/settings.json) is for "
           "development;\nset yours with --app-token-file FILE or $KELVO_APP_TOKEN, or pass "
           "--dev for development";
  return {};
}

}  // namespace kelvo::server
