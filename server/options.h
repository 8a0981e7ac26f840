// The server's command line.
#pragma once

#include <string>
#include <vector>

#include "api.h"

namespace kelvo::server {

struct ServerOptions {
  std::string host = "127.0.0.1";
  int port = 8443;
  std::string cert;
  std::string key;
  bool plainHttp = false;  // only behind a TLS-terminating proxy
  std::string db = "kelvo.sqlite";
  int threads = 96;
  std::string accessLog = "-";  // a file, "-" for stdout, "off"
  ApiSettings api;
};

// Throws std::invalid_argument with a message for the user; sets `help` for --help.
ServerOptions ParseOptions(const std::vector<std::string>& args, bool& help);
extern const char* const kUsage;

}  // namespace kelvo::server
