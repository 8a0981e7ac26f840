// The REST client over the browser's own requests (emscripten_fetch, an XMLHttpRequest under
// it): the same records, time-out and reply limit as the desktop's libcurl client. The browser
// runs the transfers; their ends arrive as events on the page's one thread, are queued, and
// their handlers run inside Poll(), on the game's frame, as on the desktop.
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>

#include "platform/services/http.h"

namespace kelvo {

struct HttpClient::Transfer {
  HttpClient* owner = nullptr;
  emscripten_fetch_t* fetch = nullptr;
  Handler handler;
  std::uint64_t generation = 0;
  std::size_t maxBytes = 0;
  std::string method, body;
  std::vector<std::string> headerText;
  std::vector<const char*> headers;  // name, value, ..., null
  bool closing = false;              // dropped by the client: its end is nobody's

  static void Ended(emscripten_fetch_t* fetch);
};

struct HttpClient::Done {
  Handler handler;
  HttpResponse response;
  std::uint64_t generation = 0;
};

void HttpClient::Transfer::Ended(emscripten_fetch_t* fetch) {
  auto* t = static_cast<Transfer*>(fetch->userData);
  if (t->closing) return;
  HttpClient& owner = *t->owner;
  Done d;
  d.handler = std::move(t->handler);
  d.generation = t->generation;
  // A status of 0 is no answer at all: no connection, a time-out, or a refused cross-origin
  // request (the browser does not say which).
  if (fetch->status == 0 || fetch->status == static_cast<unsigned short>(-1)) {
    d.response.error = fetch->statusText[0] ? fetch->statusText : "no connection";
  } else if (fetch->numBytes > t->maxBytes) {
    d.response.error = "reply longer than " + std::to_string(t->maxBytes) + " bytes";
  } else {
    d.response.finished = true;
    d.response.status = fetch->status;
    d.response.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
  }
  owner.done_.push_back(std::move(d));
  t->closing = true;
  emscripten_fetch_close(fetch);
  std::erase_if(owner.incoming_, [t](const auto& p) { return p.get() == t; });
}

HttpClient::HttpClient(HttpOptions options) : options_(std::move(options)) {}

HttpClient::~HttpClient() {
  AbortAll();
}

void HttpClient::Send(const HttpRequest& request, Handler handler) {
  auto t = std::make_unique<Transfer>();
  t->owner = this;
  t->handler = std::move(handler);
  t->generation = generation_;
  t->maxBytes = options_.maxReplyBytes;
  t->method = request.method();
  t->body = request.body();
  for (const auto& [name, value] : request.headers()) {
    t->headerText.push_back(name);
    t->headerText.push_back(value);
  }
  for (const std::string& s : t->headerText) t->headers.push_back(s.c_str());
  t->headers.push_back(nullptr);
  ++inFlight_;

  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strncpy(attr.requestMethod, t->method.c_str(), sizeof(attr.requestMethod) - 1);
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.requestHeaders = t->headers.data();
  if (!t->body.empty() || t->method == "POST" || t->method == "PUT") {
    attr.requestData = t->body.data();
    attr.requestDataSize = t->body.size();
  }
  attr.timeoutMSecs = static_cast<unsigned long>(options_.totalTimeoutSeconds * 1000);
  attr.userData = t.get();
  attr.onsuccess = Transfer::Ended;
  attr.onerror = Transfer::Ended;
  Transfer* running = t.get();
  incoming_.push_back(std::move(t));
  running->fetch = emscripten_fetch(&attr, request.url().c_str());
  if (running->fetch == nullptr) {
    HttpResponse none;
    none.error = "cannot start a request";
    failedAtStart_.emplace_back(std::move(running->handler), none);
    std::erase_if(incoming_, [running](const auto& p) { return p.get() == running; });
  }
}

void HttpClient::Poll() {
  if (inFlight_ == 0) return;
  // Handlers may send or abort: they run after the queue has been taken.
  std::vector<std::pair<Handler, HttpResponse>> failed = std::move(failedAtStart_);
  failedAtStart_.clear();
  std::vector<Done> done;
  done.swap(done_);
  for (auto& [handler, response] : failed) {
    --inFlight_;
    if (handler) handler(response);
  }
  for (auto& d : done) {
    if (d.generation != generation_) continue;  // a handler aborted the rest
    --inFlight_;
    if (d.handler) d.handler(d.response);
  }
}

void HttpClient::AbortAll() {
  ++generation_;
  std::vector<std::unique_ptr<Transfer>> running;
  running.swap(incoming_);
  for (auto& t : running) {
    t->closing = true;
    if (t->fetch) emscripten_fetch_close(t->fetch);
  }
  done_.clear();
  failedAtStart_.clear();
  inFlight_ = 0;
}

void HttpClient::Work() {}

}  // namespace kelvo
