/*
 * Runs an HTTPS server on loopback that notes each GET, POST and PUT it receives, then forwards it
 * to the real server or answers with the fault the test has set. A fault applies to requests whose
 * "METHOD /path" line begins with the chosen text; others pass through. Down() and Up() take the
 * server away and bring it back on the same port. The mutex guards the settings and the request
 * log, which the test and the server's threads share.
 */
#include "fault_proxy.h"

#include <httplib.h>

#include <chrono>
#include <thread>

namespace kelvo::testing {

namespace {
// True if the line begins with match: "POST /a" matches "POST /a/b", and an empty match fits every
// line.
bool Matches(const std::string& line, const std::string& match) {
  return line.rfind(match, 0) == 0;
}
}  // namespace

FaultProxy::FaultProxy(int upstreamPort, std::string cert, std::string key)
    : upstreamPort_(upstreamPort), cert_(std::move(cert)), key_(std::move(key)) {
  Listen();
}

FaultProxy::~FaultProxy() {
  {
    std::lock_guard lock(mutex_);
    // Must come before Down(), whose join waits for running handlers: a hanging one would
    // otherwise hold it up for as long as 60 seconds.
    stopping_ = true;
  }
  released_.notify_all();
  Down();
}

void FaultProxy::Listen() {
  server_ = std::make_unique<httplib::SSLServer>(cert_.c_str(), key_.c_str());
  auto handler = [this](const char* method) {
    return [this, method](const httplib::Request& req, httplib::Response& res) {
      Handle(method, &req, &res);
    };
  };
  server_->Get(".*", handler("GET"));
  server_->Post(".*", handler("POST"));
  server_->Put(".*", handler("PUT"));
  // The first start takes any free port and remembers it; later ones ask for the same port, so a
  // client's address still works after Up().
  if (port_ == 0) {
    port_ = server_->bind_to_any_port("127.0.0.1");
  } else if (!server_->bind_to_port("127.0.0.1", port_)) {
    return;
  }
  thread_ = std::thread([s = server_.get()] { s->listen_after_bind(); });
  // A stop before the loop runs would be missed, and Down() would wait for it for ever.
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void FaultProxy::Down() {
  if (!server_) return;
  server_->stop();
  // The thread uses the server through a plain pointer, so it has to end before the server is
  // freed.
  if (thread_.joinable()) thread_.join();
  server_.reset();
}

void FaultProxy::Up() {
  if (!server_) Listen();
}

// Affects requests that arrive from now on; one already being handled keeps the mode it copied.
void FaultProxy::Set(Mode mode, int status, std::string match) {
  std::lock_guard lock(mutex_);
  mode_ = mode;
  status_ = status;
  match_ = std::move(match);
}

// Counts since construction, faulted requests included; neither Set() nor a restart clears the
// log.
int FaultProxy::Count(const std::string& match) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const auto& line : seen_) n += Matches(line, match);
  return n;
}

void FaultProxy::Handle(const std::string& method, const void* request, void* response) {
  const auto& req = *static_cast<const httplib::Request*>(request);
  auto& res = *static_cast<httplib::Response*>(response);
  const std::string line = method + " " + req.path;
  Mode mode;
  int status;
  {
    // The settings are copied and the lock released before any sleep or network call, so other
    // requests and the test are not blocked.
    std::lock_guard lock(mutex_);
    seen_.push_back(line);
    const bool hit = Matches(line, match_);
    mode = hit ? mode_ : Mode::Pass;
    status = status_;
  }
  if (mode == Mode::Hang) {
    // Until the test ends; the client's own time-out ends the request first.
    std::unique_lock lock(mutex_);
    // Waiting gives the mutex back, so other requests carry on meanwhile.
    released_.wait_for(lock, std::chrono::seconds(60), [this] { return stopping_; });
    res.status = 500;
    return;
  }
  if (mode == Mode::Status) {
    res.status = status;
    res.set_content("{\"status\":" + std::to_string(status) + "}", "application/json");
    return;
  }
  if (mode == Mode::Garbage) {
    // A success status with an unreadable body: the client has to judge the body too.
    res.status = 200;
    res.set_content("<html>oops</html>", "text/html");
    return;
  }
  if (mode == Mode::Slow) std::this_thread::sleep_for(std::chrono::milliseconds(400));

  httplib::SSLClient upstream("127.0.0.1", upstreamPort_);
  upstream.enable_server_certificate_verification(false);  // our own server on loopback
  upstream.set_read_timeout(20, 0);
  httplib::Headers headers;
  for (const char* name : {"token", "Authorization"})
    if (req.has_header(name)) headers.emplace(name, req.get_header_value(name));
  const std::string type = req.get_header_value("Content-Type");
  httplib::Result r = method == "GET" ? upstream.Get(req.path.c_str(), headers)
                      : method == "POST"
                          ? upstream.Post(req.path.c_str(), headers, req.body, type.c_str())
                          : upstream.Put(req.path.c_str(), headers, req.body, type.c_str());
  if (!r) {
    res.status = 502;
    return;
  }
  res.status = r->status;
  // Copied because the provider below runs after this method has returned and the reply is gone.
  const std::string body = r->body;
  // A body of one byte has no half to send (1 / 2 is 0), so it goes out whole.
  if (mode == Mode::Truncate && body.size() > 1) {
    // Promise the whole body, send half, and hang up.
    res.set_content_provider(body.size(), "application/json",
                             [body](std::size_t, std::size_t, httplib::DataSink& sink) {
                               sink.write(body.data(), body.size() / 2);
                               return false;
                             });
    return;
  }
  res.set_content(body, r->get_header_value("Content-Type").c_str());
}

}  // namespace kelvo::testing
