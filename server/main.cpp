// kelvo-server: the game's backend. One binary, a few flags, migrations applied at start.
#include <httplib.h>
#include <sodium.h>

#include <atomic>
#include <csignal>
#include <iostream>
#include <thread>

#include "access_log.h"
#include "api.h"
#include "options.h"
#include "storage.h"

using namespace kelvo::server;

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
    auto storage = OpenStorage(options.db, options.threads);
    std::unique_ptr<httplib::Server> server;
    if (options.plainHttp) {
      server = std::make_unique<httplib::Server>();
    } else {
      auto tls = std::make_unique<httplib::SSLServer>(options.cert.c_str(), options.key.c_str());
      if (!tls->is_valid()) {
        std::cerr << "kelvo-server: cannot load the certificate or key\n";
        return 1;
      }
      server = std::move(tls);
    }
    const int threads = options.threads;
    server->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    // Headers and body go out in separate writes; with Nagle's algorithm the body would wait
    // for the client's delayed ACK, 40 ms on every keep-alive request.
    server->set_tcp_nodelay(true);
    server->set_keep_alive_max_count(10000);
    server->set_keep_alive_timeout(30);
    server->set_read_timeout(10);
    server->set_write_timeout(10);
    AccessLog log(options.accessLog);
    server->set_logger(
        [&log](const httplib::Request& req, const httplib::Response& res) { log.Write(req, res); });
    MountApi(*server, *storage, options.api);

    int port = options.port;
    if (port == 0) {
      port = server->bind_to_any_port(options.host);
    } else if (!server->bind_to_port(options.host, port)) {
      port = -1;
    }
    if (port < 0) {
      std::cerr << "kelvo-server: cannot listen on " << options.host << ":" << options.port << "\n";
      return 1;
    }
    std::cerr << "kelvo-server listening on " << options.host << ":" << port << std::endl;

    std::atomic<bool> stopping = false;
    std::thread stopper([&] {
      int sig = 0;
      sigwait(&stopSignals, &sig);
      std::cerr << "kelvo-server: stopping" << std::endl;
      stopping = true;
      server->stop();
    });
    std::thread sweeper([&] {
      // Expired tokens are removed now and then; nothing depends on when.
      while (!stopping) {
        for (int i = 0; i < 600 && !stopping; ++i) {
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
          if (i % 10 == 9) {
            log.Flush();
            storage->Background();
          }
        }
        if (stopping) break;
        try {
          storage->DeleteExpiredTokens(options.api.clock ? options.api.clock()
                                                         : std::time(nullptr));
        } catch (const std::exception& e) {
          std::cerr << "kelvo-server: " << e.what() << std::endl;
        }
      }
    });
    // Returns once stop() has closed the socket and the in-flight requests have finished.
    bool ok = server->listen_after_bind();
    if (!ok && stopper.joinable()) {
      pthread_kill(stopper.native_handle(), SIGTERM);
    }
    stopper.join();
    sweeper.join();
    std::cerr << "kelvo-server: stopped" << std::endl;
    return ok ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "kelvo-server: " << e.what() << "\n";
    return 1;
  }
}
