// The transport: accepts connections, reads requests, hands them to a Router and writes the
// replies. The HTTP and TLS libraries stay behind this header.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "http.h"

namespace kelvo::server {

struct HttpServerOptions {
  std::string host = "127.0.0.1";
  int port = 0;      // 0: any free port
  std::string cert;  // PEM files; both empty: plain HTTP
  std::string key;
  int loops = 0;    // event loops, a thread each; 0: one a core this process may run on
  int workers = 8;  // threads for the requests that write (each may wait on storage)
  // Threads for the reads (GET, HEAD) when those wait on a database server; 0: reads run on
  // the loops. A few a core: a read holds its thread for a round trip, not for a commit.
  int readers = 0;
  int readTimeout = 10;      // seconds for a request once it started, and for a reply
  int idleTimeout = 30;      // seconds a kept-alive connection may wait for its next request
  int handshakeTimeout = 5;  // seconds a new connection has to finish its TLS handshake
  // Open connections at most; one more is closed as soon as it is accepted.
  int maxConnections = 10000;
};

// The cores this process may run on (its affinity, so taskset is honoured).
int CoresAvailable();

// OpenSSL writes to the socket itself, so a peer gone mid-reply raises SIGPIPE: the process
// ignores it (main does).
class HttpServer {
 public:
  using Logger = std::function<void(const HttpRequest&, const HttpResponse&)>;

  HttpServer(HttpServerOptions options, const Router& router, Logger logger = {});
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds; returns the port. Throws std::runtime_error when it cannot (the address, the
  // certificate or the key).
  int Listen();
  // Serves on the calling thread and the pool until Stop() and the requests in flight are done.
  void Run();
  // From any thread: accept no more, close idle connections, let the requests in flight finish.
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kelvo::server
