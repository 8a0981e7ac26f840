// The game's frames while backend requests are in flight: the HTTPS client runs inside the
// frame loop, so a frame must never wait on the network. Each iteration is one frame of the
// real game (headless, main menu) with 16 requests kept in flight against a local TLS server
// that answers after 50 ms; the idle case is the same frame with none. Read max_frame_ms
// (target: under 16.7 ms) and the ratio of the two means.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/game_app.h"
#include "online/api_manager.h"
#include "platform/core/log.h"
#include "platform/services/files.h"
#include "state/build_settings.h"

namespace kelvo {
namespace {

struct LocalServer {
  std::string dir, cert, key;
  std::unique_ptr<httplib::SSLServer> server;
  std::thread thread;
  int port = 0;

  LocalServer() {
    char pattern[] = "/tmp/kelvo-bench-http-XXXXXX";
    dir = mkdtemp(pattern);
    cert = dir + "/c.crt", key = dir + "/c.key";
    const std::string cmd =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
        "-subj /CN=bench -addext subjectAltName=IP:127.0.0.1 -keyout " +
        key + " -out " + cert + " 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) return;
    server = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
    server->new_task_queue = [] { return new httplib::ThreadPool(32); };
    auto answer = [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      res.set_content(R"({"status":200,"data":{}})", "application/json");
    };
    server->Get(".*", answer);
    server->Put(".*", answer);
    port = server->bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server->listen_after_bind(); });
  }
  ~LocalServer() {
    if (server) server->stop();
    if (thread.joinable()) thread.join();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

void Frames(benchmark::State& state, int inFlight) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  SetLogSink([](LogLevel, std::string_view) {});
  LocalServer local;
  char pattern[] = "/tmp/kelvo-bench-data-XXXXXX";
  const std::string data = mkdtemp(pattern);
  SetDataFolder(data + "/data");
  BuildSettings& settings = MutableSettings();
  settings.apiBaseUrl = "https://127.0.0.1:" + std::to_string(local.port);
  settings.caFile = local.cert;
  settings.gameServicesFolder = data + "/services";
  {
    GameApp app(HostOptions{});
    Engine& e = app.engine();
    HttpClient& http = e.Service<ApiManager>()->http();
    const std::string body = R"({"type":"gamedata","data":")" + std::string(2048, 'A') + "\"}";
    auto topUp = [&] {
      while (http.InFlight() < inFlight) {
        HttpRequest r("PUT", settings.apiBaseUrl + "/api/user/1000");
        r.SetHeader("Content-Type", "application/json; charset=UTF-8");
        r.SetBody(body);
        http.Send(r, nullptr);
      }
    };
    for (int i = 0; i < 30; ++i) e.Step();  // the first sign-in and its callbacks
    double maxMs = 0;
    std::int64_t answered = 0;
    for (auto _ : state) {
      topUp();
      const int before = http.InFlight();
      const auto start = std::chrono::steady_clock::now();
      e.Step();
      const double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count();
      maxMs = std::max(maxMs, ms);
      answered += std::max(0, before - http.InFlight());
      // A frame's pace: requests have time to move on between frames.
      state.PauseTiming();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      state.ResumeTiming();
    }
    state.counters["max_frame_ms"] = maxMs;
    state.counters["answered"] = static_cast<double>(answered);
  }
  std::error_code ec;
  std::filesystem::remove_all(data, ec);
}

void BM_FrameIdle(benchmark::State& state) {
  Frames(state, 0);
}
void BM_FrameWithRequestsInFlight(benchmark::State& state) {
  Frames(state, 16);
}
BENCHMARK(BM_FrameIdle)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithRequestsInFlight)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kelvo

BENCHMARK_MAIN();
