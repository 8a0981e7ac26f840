/*
 * Runs HTTPS requests on a worker thread and hands the answers back on the thread that calls Poll.
 * Send builds a Transfer and puts it in incoming_; Work gives it to curl's multi handle and, on
 * completion, puts a Done in done_, from which Poll runs the handler. mutex_ guards the two queues
 * and the flags, while inFlight_ and failedAtStart_ stay with the calling thread. AbortAll raises
 * the generation, so an answer the worker finishes late is recognised as stale.
 */
#include "platform/services/http.h"

#include <curl/curl.h>

#include <mutex>

namespace kelvo {

namespace {
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
}  // namespace

// One request as curl works on it. curl keeps raw pointers to the body, the header list and the
// object itself, so it must stay at one address on the heap and outlive the transfer.
struct HttpClient::Transfer {
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string body;  // kept alive for the transfer
  std::string reply;
  std::size_t maxBytes = 0;
  bool tooLong = false;
  std::uint64_t generation = 0;
  Handler handler;
  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    if (headers) curl_slist_free_all(headers);
  }
};

struct HttpClient::Done {
  Handler handler;
  HttpResponse response;
  std::uint64_t generation = 0;
};

HttpClient::HttpClient(HttpOptions options) : options_(std::move(options)) {
  GlobalInit();
  multi_ = curl_multi_init();
  if (!multi_) return;
  // Connections are kept for the next request; a handful at a time is all the game needs.
  curl_multi_setopt(static_cast<CURLM*>(multi_), CURLMOPT_MAX_HOST_CONNECTIONS, 4L);
  curl_multi_setopt(static_cast<CURLM*>(multi_), CURLMOPT_MAXCONNECTS, 8L);
  // Started last, once multi_ is ready for it. Without a multi handle there is no worker, and Send
  // turns each request into a failure for Poll.
  worker_ = std::thread([this] { Work(); });
}

HttpClient::~HttpClient() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  // The wakeup saves waiting out the worker's poll; the multi handle may go only after the worker
  // has been joined.
  if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
  if (worker_.joinable()) worker_.join();
  if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void HttpClient::Send(const HttpRequest& request, Handler handler) {
  auto t = std::make_unique<Transfer>();
  t->handler = std::move(handler);
  t->easy = curl_easy_init();
  ++inFlight_;
  if (!t->easy || !multi_) {
    HttpResponse none;
    none.error = "cannot start a request";
    failedAtStart_.emplace_back(std::move(t->handler), none);
    return;
  }
  CURL* e = t->easy;
  t->body = request.body();
  t->maxBytes = options_.maxReplyBytes;
  curl_easy_setopt(e, CURLOPT_URL, request.url().c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options_.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, options_.caFile.c_str());
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, options_.connectTimeoutSeconds);
  curl_easy_setopt(e, CURLOPT_TIMEOUT, options_.totalTimeoutSeconds);
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, request.method().c_str());
  if (request.method() == "POST" || request.method() == "PUT") {
    // CURLOPT_POST also serves PUT: the method name set above stays, and this only brings in the
    // body. Its size is given so that a zero byte does not end it.
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->body.c_str());
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(t->body.size()));
  }
  for (const auto& [name, value] : request.headers())
    t->headers = curl_slist_append(t->headers, (name + ": " + value).c_str());
  // curl would add "Expect: 100-continue" to larger bodies and wait for it.
  t->headers = curl_slist_append(t->headers, "Expect:");
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
  curl_easy_setopt(
      e, CURLOPT_WRITEFUNCTION,
      +[](char* data, std::size_t size, std::size_t count, void* user) -> std::size_t {
        auto* tr = static_cast<Transfer*>(user);
        const std::size_t n = size * count;
        // With the default limit of 1048576 bytes, a reply standing at 1048000 takes a further 576
        // bytes but not 577.
        if (tr->reply.size() + n > tr->maxBytes) {
          tr->tooLong = true;
          return 0;  // ends the transfer with a write error
        }
        tr->reply.append(data, n);
        return n;
      });
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
  {
    std::lock_guard lock(mutex_);
    t->generation = generation_;
    incoming_.push_back(std::move(t));
  }
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void HttpClient::Work() {
  CURLM* m = static_cast<CURLM*>(multi_);
  std::vector<std::unique_ptr<Transfer>> running;
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stop_) break;
      // An abort is handled before incoming_: AbortAll emptied that queue, so what it holds now
      // was sent afterwards and has to be started.
      if (abort_) {
        for (auto& t : running) curl_multi_remove_handle(m, t->easy);
        running.clear();
        abort_ = false;
      }
      for (auto& t : incoming_) {
        curl_multi_add_handle(m, t->easy);
        running.push_back(std::move(t));
      }
      incoming_.clear();
    }
    int still = 0;
    curl_multi_perform(m, &still);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(m, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Transfer* t = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
      Done d;
      const CURLcode code = msg->data.result;
      // CURLE_OK means that an HTTP answer came, whatever its status: a 404 is finished too.
      if (code == CURLE_OK) {
        d.response.finished = true;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &d.response.status);
        d.response.body = std::move(t->reply);
      } else {
        d.response.error = t->tooLong
                               ? "reply longer than " + std::to_string(t->maxBytes) + " bytes"
                               : curl_easy_strerror(code);
      }
      d.handler = std::move(t->handler);
      d.generation = t->generation;
      // This call invalidates msg, and the erase after it destroys the Transfer, so the result,
      // handler and generation were taken out before.
      curl_multi_remove_handle(m, t->easy);
      std::erase_if(running, [t](const auto& p) { return p.get() == t; });
      std::lock_guard lock(mutex_);
      done_.push_back(std::move(d));
    }
    // Waits up to 200 ms for socket activity; curl_multi_wakeup ends the wait early for a new
    // request, an abort or the stop.
    curl_multi_poll(m, nullptr, 0, 200, nullptr);
  }
  for (auto& t : running) curl_multi_remove_handle(m, t->easy);
}

void HttpClient::Poll() {
  // Nothing sent, nothing to take: most frames lock nothing.
  if (inFlight_ == 0) return;
  // Handlers may send or abort: they run after the queue has been taken.
  std::vector<std::pair<Handler, HttpResponse>> failed = std::move(failedAtStart_);
  failedAtStart_.clear();
  std::vector<Done> done;
  {
    std::lock_guard lock(mutex_);
    done.swap(done_);
  }
  for (auto& [handler, response] : failed) {
    --inFlight_;
    if (handler) handler(response);
  }
  for (auto& d : done) {
    // Only the game thread changes the generation; a handler may have aborted the rest.
    if (d.generation != generation_) continue;
    // An answer from before an abort is not counted down, since AbortAll has already set the count
    // to zero.
    --inFlight_;
    if (d.handler) d.handler(d.response);
  }
}

void HttpClient::AbortAll() {
  {
    // A request can be waiting, running or finished: the two queues are cleared here, and abort_
    // leaves the running ones to the worker, which owns them.
    std::lock_guard lock(mutex_);
    ++generation_;
    abort_ = true;
    incoming_.clear();
    done_.clear();
  }
  failedAtStart_.clear();
  inFlight_ = 0;
  if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

}  // namespace kelvo
