// Event-driven, as nginx is: an event loop a core (an io_context run by one thread), each
// connection on one loop for its life, so a request neither takes a lock nor wakes a thread on
// its way. A read (GET, HEAD) is answered on the loop when storage reads are short (an embedded
// database). A request that writes waits for a commit, and a registration for its password hash,
// so those run on a pool of worker threads and their replies are posted back to the connection's
// loop; no loop ever waits for them. Reads that wait on a database server run on a pool of
// their own, else a loop would have one query in flight. That pool is small: every hand-off to
// a sleeping thread is a wake-up (an inter-processor interrupt), and with fewer threads a
// finished one more often finds the next read already waiting.
#include "http_server.h"

#include <malloc.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unordered_map>

namespace kelvo::server {
namespace {

namespace net = boost::asio;
namespace ssl = boost::asio::ssl;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using tcp = net::ip::tcp;
using boost::system::error_code;

constexpr std::size_t kHeaderLimit = 16 * 1024;
// After a refused request the rest of its body is read and dropped for a while, so the client
// is not reset before it has read the reply.
constexpr std::size_t kDrainLimit = 4 << 20;
constexpr auto kDrainTime = std::chrono::seconds(2);
// A connection keeps buffers up to this size between requests; a larger one (a big body, a
// big reply) is given back, so an idle connection costs little whatever it once carried.
constexpr std::size_t kKeptBuffer = 16 * 1024;
// Freed memory goes back to the system once this many connections have closed since the last
// time (the allocator keeps it otherwise), looked at this often.
constexpr int kTrimAfterClosed = 256;
constexpr auto kTrimEvery = std::chrono::seconds(2);

// The whole reply in one buffer: one write, one TLS record for a small reply.
std::string Serialized(const HttpResponse& res, bool withBody, bool keepAlive) {
  std::string out;
  out.reserve(160 + res.body.size());
  out += "HTTP/1.1 ";
  out += std::to_string(res.status);
  out += ' ';
  const auto reason = http::obsolete_reason(http::int_to_status(static_cast<unsigned>(res.status)));
  out.append(reason.data(), reason.size());
  out += "\r\n";
  for (const auto& [name, value] : res.headers) {
    out += name;
    out += ": ";
    out += value;
    out += "\r\n";
  }
  out += "Content-Length: ";
  out += std::to_string(res.body.size());
  out += keepAlive ? "\r\nConnection: keep-alive\r\n\r\n" : "\r\nConnection: close\r\n\r\n";
  if (withBody) out += res.body;
  return out;
}

// What the parser has of a request (all of it once the body is read).
HttpRequest FromMessage(http::request<http::string_body>& msg, const std::string& remote) {
  HttpRequest req;
  req.method = std::string(msg.method_string());
  const std::string_view target(msg.target().data(), msg.target().size());
  const std::size_t q = target.find('?');
  req.path = PercentDecoded(target.substr(0, q), false);
  if (q != std::string_view::npos) req.query = std::string(target.substr(q + 1));
  for (const auto& field : msg) {
    req.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
  }
  req.body = std::move(msg.body());
  req.remoteAddr = remote;
  return req;
}

class SessionBase {
 public:
  virtual ~SessionBase() = default;
  virtual void Shutdown() = 0;  // posts itself onto the connection's strand
};

struct Shared {
  Shared(const Router& r, HttpServer::Logger l, HttpServerOptions o)
      : router(r), logger(std::move(l)), options(std::move(o)), workers(options.workers) {
    if (options.readers > 0) readers.emplace(options.readers);
  }

  const Router& router;
  HttpServer::Logger logger;
  HttpServerOptions options;
  net::thread_pool workers;
  std::optional<net::thread_pool> readers;
  std::mutex mutex;
  // Set under the mutex, so no session registers after Stop() has listed them; read freely.
  std::atomic<bool> stopping = false;
  std::uint64_t nextId = 0;
  std::unordered_map<std::uint64_t, std::weak_ptr<SessionBase>> sessions;
  std::atomic<int> closedSinceTrim = 0;

  bool Stopping() const { return stopping.load(std::memory_order_relaxed); }
  void Forget(std::uint64_t id) {
    std::lock_guard lock(mutex);
    sessions.erase(id);
    closedSinceTrim.fetch_add(1, std::memory_order_relaxed);
  }
};

// A request and its reply, shared with the worker that answers it.
struct Exchange {
  HttpRequest req;
  HttpResponse res;
  bool wantsMore = false;
};

template <class Stream>
class Session : public SessionBase, public std::enable_shared_from_this<Session<Stream>> {
 public:
  Session(Shared& shared, std::uint64_t id, std::string remote, Stream stream)
      : shared_(shared), id_(id), remote_(std::move(remote)), stream_(std::move(stream)) {}
  ~Session() override { shared_.Forget(id_); }

  // Starts on the connection's strand.
  void Begin() {
    net::post(stream_.get_executor(), [self = this->shared_from_this()] { self->Start(); });
  }

  void Shutdown() override {
    net::post(stream_.get_executor(), [self = this->shared_from_this()] {
      self->stopping_ = true;
      // A connection waiting for its next request goes now; one with a request in flight
      // goes once its reply is written.
      if (self->idle_) self->Lowest().cancel();
    });
  }

 private:
  void Start() {
    if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
      ReadHeader();
    } else {
      Lowest().expires_after(std::chrono::seconds(shared_.options.handshakeTimeout));
      stream_.async_handshake(ssl::stream_base::server,
                              [self = this->shared_from_this()](error_code ec) {
                                if (ec) return self->Close();
                                self->ReadHeader();
                              });
    }
  }

  beast::tcp_stream& Lowest() { return beast::get_lowest_layer(stream_); }

  void ReadHeader() {
    if (stopping_ || shared_.Stopping()) return Close();
    if (buffer_.capacity() > kKeptBuffer && buffer_.size() <= kKeptBuffer) buffer_.shrink_to_fit();
    if (out_.capacity() > kKeptBuffer) std::string().swap(out_);
    parser_.emplace();
    parser_->header_limit(kHeaderLimit);
    parser_->body_limit(shared_.router.MaxBody());
    idle_ = true;
    Lowest().expires_after(std::chrono::seconds(shared_.options.idleTimeout));
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = this->shared_from_this()](error_code ec, std::size_t) {
                              self->idle_ = false;
                              self->OnHeader(ec);
                            });
  }

  void OnHeader(error_code ec) {
    if (ec) return Refuse(ec);
    Lowest().expires_after(std::chrono::seconds(shared_.options.readTimeout));
    auto& msg = parser_->get();
    if (parser_->is_done()) return Dispatch();
    if (beast::iequals(msg[http::field::expect], "100-continue")) {
      out_ = "HTTP/1.1 100 Continue\r\n\r\n";
      net::async_write(stream_, net::buffer(out_),
                       [self = this->shared_from_this()](error_code ec, std::size_t) {
                         if (ec) return self->Close();
                         self->ReadBody();
                       });
      return;
    }
    ReadBody();
  }

  void ReadBody() {
    http::async_read(stream_, buffer_, *parser_,
                     [self = this->shared_from_this()](error_code ec, std::size_t) {
                       if (ec) return self->Refuse(ec);
                       self->Dispatch();
                     });
  }

  // A request that cannot be read: too large, malformed, or the connection ended or timed out.
  void Refuse(error_code ec) {
    int status = 0;
    if (ec == http::error::body_limit) {
      status = 413;
    } else if (ec.category() == http::make_error_code(http::error::bad_target).category() &&
               ec != http::error::end_of_stream && ec != http::error::partial_message) {
      status = 400;
    }
    if (status == 0) return Close();
    HttpRequest req = FromMessage(parser_->get(), remote_);
    Write(req, shared_.router.Error(status), false);
  }

  void Dispatch() {
    auto& msg = parser_->get();
    auto exchange = std::make_shared<Exchange>();
    exchange->wantsMore = msg.keep_alive();
    exchange->req = FromMessage(msg, remote_);
    const std::string& method = exchange->req.method;
    const bool read = method == "GET" || method == "HEAD";
    if (read && !shared_.readers) {
      shared_.router.Handle(exchange->req, exchange->res);
      return Answer(*exchange);
    }
    // The loop must not run out of work (and return, at a stop) while the worker has it.
    auto loop = net::prefer(stream_.get_executor(), net::execution::outstanding_work.tracked);
    net::post(read ? *shared_.readers : shared_.workers,
              [self = this->shared_from_this(), exchange, loop] {
                self->shared_.router.Handle(exchange->req, exchange->res);
                net::post(loop, [self, exchange] { self->Answer(*exchange); });
              });
  }

  void Answer(const Exchange& e) {
    Write(e.req, e.res, e.wantsMore && !stopping_ && !shared_.Stopping());
  }

  void Write(const HttpRequest& req, const HttpResponse& res, bool keepAlive) {
    out_ = Serialized(res, req.method != "HEAD", keepAlive);
    if (shared_.logger) shared_.logger(req, res);
    // Whatever of a refused request is still on its way is read and dropped before closing.
    const bool drain = !keepAlive && parser_ && !parser_->is_done();
    Lowest().expires_after(std::chrono::seconds(shared_.options.readTimeout));
    net::async_write(
        stream_, net::buffer(out_),
        [self = this->shared_from_this(), keepAlive, drain](error_code ec, std::size_t) {
          if (ec) return self->Close();
          if (keepAlive) return self->ReadHeader();
          if (drain) {
            self->drained_ = 0;
            self->Lowest().expires_after(kDrainTime);
            return self->Drain();
          }
          self->Close();
        });
  }

  void Drain() {
    buffer_.clear();
    stream_.async_read_some(buffer_.prepare(64 * 1024),
                            [self = this->shared_from_this()](error_code ec, std::size_t n) {
                              self->drained_ += n;
                              if (ec || self->drained_ > kDrainLimit) return self->Close();
                              self->Drain();
                            });
  }

  void Close() {
    error_code ignored;
    Lowest().socket().shutdown(tcp::socket::shutdown_both, ignored);
    Lowest().close();
  }

  Shared& shared_;
  const std::uint64_t id_;
  const std::string remote_;
  Stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::string out_;
  std::size_t drained_ = 0;
  bool idle_ = false;
  bool stopping_ = false;
};

}  // namespace

int CoresAvailable() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

struct HttpServer::Impl {
  Impl(HttpServerOptions options, const Router& router, Logger logger)
      : shared(router, std::move(logger), std::move(options)) {
    const int n = shared.options.loops > 0 ? shared.options.loops : CoresAvailable();
    for (int i = 0; i < n; ++i) {
      loops.push_back(std::make_unique<net::io_context>(1));
      busy.push_back(net::make_work_guard(*loops.back()));
    }
    acceptor.emplace(*loops[0]);
    retry.emplace(*loops[0]);
    trim.emplace(*loops[0]);
  }

  void Accept() {
    net::io_context& loop = *loops[next++ % loops.size()];
    acceptor->async_accept(loop, [this](error_code ec, tcp::socket socket) {
      if (!ec && Full()) {
        // Refused before any buffer or TLS state is made for it.
        socket.close(ec);
        return Accept();
      }
      if (ec == net::error::operation_aborted || !acceptor->is_open()) return;
      if (ec) {
        // Out of descriptors or the like: try again shortly rather than spin.
        retry->expires_after(std::chrono::milliseconds(50));
        retry->async_wait([this](error_code) {
          if (acceptor->is_open()) Accept();
        });
        return;
      }
      Start(std::move(socket));
      Accept();
    });
  }

  bool Full() {
    std::lock_guard lock(shared.mutex);
    return shared.sessions.size() >= static_cast<std::size_t>(shared.options.maxConnections);
  }

  // Connections come and go in crowds; what a crowd took is returned once it has gone.
  void Trim() {
    trim->expires_after(kTrimEvery);
    trim->async_wait([this](error_code ec) {
      if (ec) return;
      if (shared.closedSinceTrim.load(std::memory_order_relaxed) >= kTrimAfterClosed) {
        shared.closedSinceTrim = 0;
        // Off the loop: trimming a large heap takes a while.
        net::post(shared.workers, [] { malloc_trim(0); });
      }
      Trim();
    });
  }

  void Start(tcp::socket socket) {
    error_code ec;
    socket.set_option(tcp::no_delay(true), ec);
    const auto peer = socket.remote_endpoint(ec);
    if (ec) return;
    std::string remote = peer.address().to_string();
    beast::tcp_stream stream(std::move(socket));
    if (tls) {
      Launch(std::move(remote), ssl::stream<beast::tcp_stream>(std::move(stream), *tls));
    } else {
      Launch(std::move(remote), std::move(stream));
    }
  }

  template <class Stream>
  void Launch(std::string remote, Stream stream) {
    std::shared_ptr<Session<Stream>> session;
    {
      std::lock_guard lock(shared.mutex);
      if (shared.stopping) return;
      const std::uint64_t id = shared.nextId++;
      session = std::make_shared<Session<Stream>>(shared, id, std::move(remote), std::move(stream));
      shared.sessions.emplace(id, session);
    }
    // Not under the lock: a session that ends at once forgets itself under it.
    session->Begin();
  }

  // Declared in the order they must outlive each other: sessions (in the loops) use the rest.
  Shared shared;
  std::optional<ssl::context> tls;
  std::vector<std::unique_ptr<net::io_context>> loops;
  std::vector<net::executor_work_guard<net::io_context::executor_type>> busy;
  std::optional<tcp::acceptor> acceptor;  // on the first loop
  std::optional<net::steady_timer> retry;
  std::optional<net::steady_timer> trim;
  std::size_t next = 0;
};

HttpServer::HttpServer(HttpServerOptions options, const Router& router, Logger logger)
    : impl_(std::make_unique<Impl>(std::move(options), router, std::move(logger))) {}

HttpServer::~HttpServer() = default;

int HttpServer::Listen() {
  Impl& m = *impl_;
  const HttpServerOptions& o = m.shared.options;
  if (!o.cert.empty()) {
    try {
      m.tls.emplace(ssl::context::tls_server);
      m.tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                         ssl::context::no_sslv3 | ssl::context::no_tlsv1 |
                         ssl::context::no_tlsv1_1 | ssl::context::single_dh_use);
      // The key exchange costs a connection most of its start: the curves with fast code go
      // first, whatever the system's OpenSSL settings prefer (P-384 costs several times more).
      if (SSL_CTX_set1_groups_list(m.tls->native_handle(), "X25519:P-256") != 1) {
        throw std::runtime_error("cannot set the TLS key exchange groups");
      }
      // An idle connection holds no TLS record buffers.
      SSL_CTX_set_mode(m.tls->native_handle(), SSL_MODE_RELEASE_BUFFERS);
      m.tls->use_certificate_chain_file(o.cert);
      m.tls->use_private_key_file(o.key, ssl::context::pem);
    } catch (const boost::system::system_error&) {
      throw std::runtime_error("cannot load the certificate or key");
    }
  }
  try {
    const tcp::endpoint at(net::ip::make_address(o.host), static_cast<unsigned short>(o.port));
    m.acceptor->open(at.protocol());
    m.acceptor->set_option(tcp::acceptor::reuse_address(true));
    m.acceptor->bind(at);
    m.acceptor->listen(net::socket_base::max_listen_connections);
  } catch (const boost::system::system_error&) {
    throw std::runtime_error("cannot listen on " + o.host + ":" + std::to_string(o.port));
  }
  net::post(*m.loops[0], [&m] {
    m.Accept();
    m.Trim();
  });
  return m.acceptor->local_endpoint().port();
}

void HttpServer::Run() {
  Impl& m = *impl_;
  std::vector<std::thread> threads;
  for (std::size_t i = 1; i < m.loops.size(); ++i) {
    threads.emplace_back([&m, i] { m.loops[i]->run(); });
  }
  m.loops[0]->run();
  for (auto& t : threads) t.join();
  m.shared.workers.join();
  if (m.shared.readers) m.shared.readers->join();
}

int HttpServer::OpenConnections() const {
  std::lock_guard lock(impl_->shared.mutex);
  return static_cast<int>(impl_->shared.sessions.size());
}

void HttpServer::Stop() {
  Impl& m = *impl_;
  std::vector<std::shared_ptr<SessionBase>> open;
  {
    std::lock_guard lock(m.shared.mutex);
    if (m.shared.stopping) return;
    m.shared.stopping = true;
    for (auto& [id, weak] : m.shared.sessions) {
      if (auto s = weak.lock()) open.push_back(std::move(s));
    }
  }
  net::post(*m.loops[0], [&m] {
    error_code ignored;
    m.acceptor->close(ignored);
    m.retry->cancel();
    m.trim->cancel();
  });
  for (auto& s : open) s->Shutdown();
  // Each loop returns once its last connection has closed.
  for (auto& guard : m.busy) guard.reset();
}

}  // namespace kelvo::server
