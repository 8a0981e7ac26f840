#include "options.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <stdexcept>

namespace kelvo::server {

const char* const kUsage = R"(usage: kelvo-server [options]
  --listen HOST:PORT       address to serve (default 127.0.0.1:8443)
  --cert FILE --key FILE   TLS certificate chain and private key (PEM)
  --http                   serve plain HTTP instead, for a TLS-terminating proxy in front
  --db FILE|URL            SQLite file (default kelvo.sqlite) or postgresql://... URL
  --app-token-file FILE    the application token clients send in the "token" header
                           (else $KELVO_APP_TOKEN, else the build's data/settings.json)
  --threads N              worker threads, one per open connection (default 96)
  --access-log FILE|-|off  one JSON line a request (default - for stdout)
  --trusted-proxy ADDR     take the client address from X-Real-IP when it comes from ADDR
  --rate-address N         API requests a minute from one address (default 600; 0 = off)
  --rate-account N         requests a minute for one account (default 300; 0 = off)
  --rate-password N        password checks a minute from one address (default 60; 0 = off)
  --rate-refer N           referral requests a minute for one account (default 10; 0 = off)
  --rate-refer-address N   referral requests a minute from one address (default 30; 0 = off)
  --deep-link-host H[/P]   the referral link's host and path (default: the build's
                           deepLinkHost); its https link is answered with a page that opens
                           the game
  --dynamic-link-host H[/P] the same for the link that wraps it (default: dynamicLinkHost)
  --store-url URL          where the page sends a visitor without the game (storePageUrl)
  --argon-ops N            Argon2id passes (default 2)
  --argon-mem-mib N        Argon2id memory in MiB (default 12)
  --access-ttl S           access token lifetime in seconds (default 3600)
  --refresh-ttl S          refresh token lifetime in seconds (default 5184000)
  --refresh-grace S        how long a spent refresh token still works (default 60)
  --clock-offset-file FILE for tests: seconds to add to the clock, read from FILE at every
                           look (so a test moves time on without waiting)
)";

namespace {

long Number(const std::string& flag, const std::string& text, long min, long max) {
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || v < min || v > max) {
    throw std::invalid_argument(flag + " needs a number from " + std::to_string(min) + " to " +
                                std::to_string(max));
  }
  return v;
}

// The system clock plus the number in `path` (0 while the file is missing or not a number).
std::function<Time()> OffsetClock(const std::string& path) {
  return [path] {
    Time offset = 0;
    std::ifstream in(path);
    if (!(in >> offset)) offset = 0;
    return static_cast<Time>(std::time(nullptr)) + offset;
  };
}

std::string TrimmedFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::invalid_argument("cannot read " + path);
  std::string text;
  std::getline(in, text);
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace

ServerOptions ParseOptions(const std::vector<std::string>& args, bool& help) {
  ServerOptions o;
  help = false;
  if (const char* env = std::getenv("KELVO_APP_TOKEN")) o.api.appToken = env;
#ifdef KELVO_DEFAULT_APP_TOKEN
  if (o.api.appToken.empty()) o.api.appToken = KELVO_DEFAULT_APP_TOKEN;
#endif
#ifdef KELVO_DEFAULT_DEEP_LINK_HOST
  o.api.links = {KELVO_DEFAULT_DEEP_LINK_HOST, KELVO_DEFAULT_DYNAMIC_LINK_HOST,
                 KELVO_DEFAULT_STORE_PAGE_URL};
#endif
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    if (flag == "--help" || flag == "-h") {
      help = true;
      return o;
    }
    if (flag == "--http") {
      o.plainHttp = true;
      continue;
    }
    if (i + 1 >= args.size())
      throw std::invalid_argument("unknown option or missing value: " + flag);
    const std::string& v = args[++i];
    if (flag == "--listen") {
      auto colon = v.rfind(':');
      if (colon == std::string::npos) throw std::invalid_argument("--listen needs HOST:PORT");
      o.host = v.substr(0, colon);
      o.port = static_cast<int>(Number(flag, v.substr(colon + 1), 0, 65535));
    } else if (flag == "--cert") {
      o.cert = v;
    } else if (flag == "--key") {
      o.key = v;
    } else if (flag == "--db") {
      o.db = v;
    } else if (flag == "--app-token-file") {
      o.api.appToken = TrimmedFile(v);
    } else if (flag == "--threads") {
      o.threads = static_cast<int>(Number(flag, v, 1, 4096));
    } else if (flag == "--access-log") {
      o.accessLog = v;
    } else if (flag == "--trusted-proxy") {
      o.api.trustedProxy = v;
    } else if (flag == "--rate-address") {
      o.api.ratePerAddress = static_cast<int>(Number(flag, v, 0, 1 << 30));
    } else if (flag == "--rate-account") {
      o.api.ratePerAccount = static_cast<int>(Number(flag, v, 0, 1 << 30));
    } else if (flag == "--rate-password") {
      o.api.passwordChecksPerAddress = static_cast<int>(Number(flag, v, 0, 1 << 30));
    } else if (flag == "--deep-link-host") {
      o.api.links.deepLinkHost = v;
    } else if (flag == "--dynamic-link-host") {
      o.api.links.dynamicLinkHost = v;
    } else if (flag == "--store-url") {
      o.api.links.storePageUrl = v;
    } else if (flag == "--rate-refer-address") {
      o.api.refersPerAddress = static_cast<int>(Number(flag, v, 0, 1 << 30));
    } else if (flag == "--rate-refer") {
      o.api.refersPerAccount = static_cast<int>(Number(flag, v, 0, 1 << 30));
    } else if (flag == "--argon-ops") {
      o.api.passwordCost.ops = static_cast<unsigned long long>(Number(flag, v, 1, 100));
    } else if (flag == "--argon-mem-mib") {
      o.api.passwordCost.memBytes = static_cast<std::size_t>(Number(flag, v, 1, 4096)) << 20;
    } else if (flag == "--access-ttl") {
      o.api.accessTtl = Number(flag, v, 1, 1L << 30);
    } else if (flag == "--refresh-ttl") {
      o.api.refreshTtl = Number(flag, v, 1, 1L << 30);
    } else if (flag == "--refresh-grace") {
      o.api.refreshGrace = Number(flag, v, 0, 3600);
    } else if (flag == "--clock-offset-file") {
      o.api.clock = OffsetClock(v);
    } else {
      throw std::invalid_argument("unknown option: " + flag);
    }
  }
  if (o.api.appToken.empty()) throw std::invalid_argument("no application token configured");
  if (!o.plainHttp && (o.cert.empty() || o.key.empty())) {
    throw std::invalid_argument("TLS needs --cert and --key (or --http behind a proxy)");
  }
  return o;
}

}  // namespace kelvo::server
