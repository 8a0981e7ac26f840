// kelvo-server: the game's backend. One binary, a few flags, migrations applied at start.
#include <sodium.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <iostream>
#include <thread>

#include "access_log.h"
#include "api.h"
#include "http_server.h"
#include "open_storage.h"
#include "options.h"

using namespace kelvo::server;

// Every connection is a descriptor, so the soft limit (often 1,024) goes up to the hard one.
// Returns the limit now in force.
rlim_t RaiseOpenFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1024;
  if (limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) getrlimit(RLIMIT_NOFILE, &limit);
  }
  return limit.rlim_cur;
}

// The kernel grows a process's table of descriptors by doubling it, and once the process has
// threads each growth waits for every CPU to pass a quiescent point, stalling the loops that
// accept and close meanwhile. Grown once here, before there are threads, it never grows again.
void ReserveDescriptors(rlim_t count) {
  const int highest = static_cast<int>(std::min<rlim_t>(count, 1 << 20)) - 1;
  if (highest > STDERR_FILENO && dup2(STDERR_FILENO, highest) == highest) close(highest);
}

int main(int argc, char** argv) {
  auto parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed) {
    std::cerr << "kelvo-server: " << parsed.Error() << "\n" << Usage();
    return 2;
  }
  ServerOptions options = std::move(parsed).Value();
  if (options.help) {
    std::cout << Usage();
    return 0;
  }
  if (const std::string refusal = RefusalToStart(options); !refusal.empty()) {
    std::cerr << "kelvo-server: " << refusal << "\n";
    return 2;
  }
  if (sodium_init() < 0) {
    std::cerr << "kelvo-server: libsodium failed to start\n";
    return 1;
  }

  // Signals are taken by one thread with sigwait; every other thread inherits the mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  try {
    const int loops = options.loops > 0 ? options.loops : CoresAvailable();
    const int readers = options.readers > 0 ? options.readers : 4 * loops;
    const int databaseConnections = options.threads + std::max(loops, readers);
    // Room beside the connections for the database's descriptors, the logs and the like.
    const rlim_t files = RaiseOpenFileLimit();
    const rlim_t reserve = static_cast<rlim_t>(databaseConnections) + 64;
    const int maxConnections = static_cast<int>(std::min<rlim_t>(
        static_cast<rlim_t>(options.maxConnections), files > reserve ? files - reserve : 1));
    ReserveDescriptors(static_cast<rlim_t>(maxConnections) + reserve);
    // Reads run on the loops or on the readers, writes on the workers.
    auto storage = OpenStorage(options.db, databaseConnections);
    Router router;
    MountWebFront(router, options.web);
    MountApi(router, *storage, options.api);
    AccessLog log(options.accessLog);
    HttpServerOptions http;
    http.host = options.host;
    http.port = options.port;
    if (!options.plainHttp) {
      http.cert = options.cert;
      http.key = options.key;
    }
    http.loops = loops;
    http.workers = options.threads;
    http.readers = storage->ReadsBlock() ? readers : 0;
    http.handshakeTimeout = options.handshakeTimeout;
    http.maxConnections = maxConnections;
    if (http.maxConnections < options.maxConnections) {
      std::cerr << "kelvo-server: at most " << http.maxConnections
                << " connections: the open-file limit is " << files << std::endl;
    }
    auto server = std::make_unique<HttpServer>(
        http, router,
        [&log](const HttpRequest& req, const HttpResponse& res) { log.Write(req, res); });
    int port = 0;
    try {
      port = server->Listen();
    } catch (const std::exception& e) {
      std::cerr << "kelvo-server: " << e.what() << "\n";
      return 1;
    }
    std::cerr << "kelvo-server listening on " << options.host << ":" << port << std::endl;

    std::atomic<bool> stopping = false;
    std::thread stopper([&] {
      int sig = 0;
      sigwait(&stopSignals, &sig);
      std::cerr << "kelvo-server: stopping" << std::endl;
      stopping = true;
      server->Stop();
    });
    std::thread sweeper([&] {
      // Expired tokens are removed now and then; nothing depends on when.
      while (!stopping) {
        for (int i = 0; i < 600 && !stopping; ++i)
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (stopping) break;
        try {
          storage->DeleteExpiredTokens(options.api.clock ? options.api.clock()
                                                         : std::time(nullptr));
        } catch (const std::exception& e) {
          std::cerr << "kelvo-server: " << e.what() << std::endl;
        }
      }
    });
    // Returns once Stop() has closed the socket and the requests in flight have finished.
    bool ok = true;
    try {
      server->Run();
    } catch (const std::exception& e) {
      std::cerr << "kelvo-server: " << e.what() << std::endl;
      ok = false;
    }
    if (!stopping) pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    sweeper.join();
    std::cerr << "kelvo-server: stopped" << std::endl;
    return ok ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "kelvo-server: " << e.what() << "\n";
    return 1;
  }
}
