#pragma once
// The HTTPS client: requests run on libcurl's multi interface. A worker thread of the client's
// own moves the transfers along (TLS handshakes and socket work never cost a frame); what it
// finishes waits in a queue that Poll() drains once a frame, so every completion runs on the
// game thread inside Poll(). Certificates are always verified: the only TLS setting is which CA
// file to trust.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kelvo {

struct HttpOptions {
  std::string caFile;  // empty: the system's CA store
  long connectTimeoutSeconds = 10;
  long totalTimeoutSeconds = 30;
  std::size_t maxReplyBytes = std::size_t{1} << 20;  // a longer reply is no reply
};

class HttpRequest {
 public:
  HttpRequest(std::string method, std::string url)
      : method_(std::move(method)), url_(std::move(url)) {}
  void AddHeader(std::string name, std::string value);
  // Replaces every header of that name.
  void SetHeader(const std::string& name, std::string value);
  void SetBody(std::string body) { body_ = std::move(body); }

  const std::string& method() const { return method_; }
  const std::string& url() const { return url_; }
  const std::string& body() const { return body_; }
  const std::vector<std::pair<std::string, std::string>>& headers() const { return headers_; }

 private:
  std::string method_, url_, body_;
  std::vector<std::pair<std::string, std::string>> headers_;
};

struct HttpResponse {
  // A status line arrived. Otherwise (no connection, time-out, abort, oversized reply) there
  // is no response and the other members mean nothing.
  bool finished = false;
  long status = 0;
  std::string body;
  std::string error;  // why there is no response, for the log (never holds credentials)
  bool IsSuccess() const { return finished && status >= 200 && status < 300; }
};

class HttpClient {
 public:
  using Handler = std::function<void(const HttpResponse&)>;

  explicit HttpClient(HttpOptions options = {});
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  void SetOptions(HttpOptions options) { options_ = std::move(options); }
  const HttpOptions& options() const { return options_; }

  // Starts the request; the handler runs inside a later Poll(), never inside Send.
  void Send(const HttpRequest& request, Handler handler);
  // Runs the handlers of the requests that ended since the last call, without waiting.
  void Poll();
  // Drops every request in flight; their handlers never run.
  void AbortAll();
  // Requests sent whose handler has not run yet.
  int InFlight() const { return inFlight_; }

 private:
  struct Transfer;
  struct Done;
  void Work();

  HttpOptions options_;
  void* multi_ = nullptr;
  int inFlight_ = 0;
  std::vector<std::pair<Handler, HttpResponse>> failedAtStart_;

  // Shared with the worker, under mutex_.
  std::mutex mutex_;
  std::vector<std::unique_ptr<Transfer>> incoming_;
  std::vector<Done> done_;
  bool abort_ = false;
  bool stop_ = false;
  std::uint64_t generation_ = 0;  // AbortAll starts a new one; older answers are dropped
  std::thread worker_;
};

}  // namespace kelvo
