// The server's command line.
#pragma once

#include <string>
#include <vector>

#include "api.h"
#include "platform/core/result.h"
#include "web_front.h"

namespace kelvo::server {

struct ServerOptions {
  std::string host = "127.0.0.1";
  int port = 8443;
  std::string cert;
  std::string key;
  bool plainHttp = false;  // only behind a TLS-terminating proxy
  std::string db = "kelvo.sqlite";
  int threads = 64;             // workers for the requests that write
  int loops = 0;                // event loops; 0: one a core
  int readers = 0;              // readers, when reads wait on a database server; 0: four a loop
  int maxConnections = 10000;   // open connections at most
  int handshakeTimeout = 5;     // seconds
  std::string accessLog = "-";  // a file, "-" for stdout, "off"
  ApiSettings api;
  WebFrontSettings web;  // --web DIR, --allow-origin ORIGIN
  bool dev = false;      // may run on the build's own application token
  // No token was configured: the one the build carries from data/settings.json stands in.
  bool appTokenIsBuilds = false;
  bool help = false;
};

// The options, or the reason for the user; with `help` set, nothing else is checked.
Result<ServerOptions> ParseOptions(const std::vector<std::string>& args);
std::string Usage();

// Why the server must not start with these options, or empty: the build's own application token
// is public (it ships in every copy of the game), so only a development server runs on it.
std::string RefusalToStart(const ServerOptions& o);

}  // namespace kelvo::server
