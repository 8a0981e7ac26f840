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
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cerrno>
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

// One connection, plain or TLS, on one loop for its life. Whatever the socket has is read,
// decrypted, parsed and answered in one go while it lasts, as nginx does; only when the socket
// would block does the connection wait for it. (Asio's TLS stream took a trip through the loop's
// queue for every step, and kept four record buffers a connection, busy or not.)
class Session : public SessionBase, public std::enable_shared_from_this<Session> {
 public:
  Session(Shared& shared, std::uint64_t id, std::string remote, tcp::socket socket, SSL* tls)
      : shared_(shared),
        id_(id),
        remote_(std::move(remote)),
        socket_(std::move(socket)),
        tls_(tls),
        timer_(socket_.get_executor()) {}
  ~Session() override {
    if (tls_) SSL_free(tls_);
    shared_.Forget(id_);
  }

  void Begin() {
    net::post(socket_.get_executor(), [self = shared_from_this()] { self->Start(); });
  }

  void Shutdown() override {
    net::post(socket_.get_executor(), [self = shared_from_this()] {
      self->stopping_ = true;
      // A connection without a request in flight (not yet started, in its handshake, waiting
      // for a request, dropping a refused one) goes now; one with a request goes once its
      // reply is written.
      if (self->idle_) self->Close();
    });
  }

 private:
  using Step = void (Session::*)();
  using Clock = net::steady_timer::clock_type;
  enum class Io { Done, WantRead, WantWrite, End };

  void Start() {
    if (closed_) return;
    error_code ec;
    socket_.non_blocking(true, ec);
    if (ec) return Close();
    if (!tls_) return NextRequest();
    SetDeadline(std::chrono::seconds(shared_.options.handshakeTimeout));
    Handshake();
  }

  void Handshake() {
    const int r = SSL_accept(tls_);
    if (r == 1) return NextRequest();
    Await(TlsError(r), &Session::Handshake);
  }

  void NextRequest() {
    if (stopping_ || shared_.Stopping()) return Close();
    Shrink(in_);
    Shrink(out_);
    parser_.emplace();
    parser_->header_limit(kHeaderLimit);
    parser_->body_limit(shared_.router.MaxBody());
    idle_ = true;
    continued_ = false;
    SetDeadline(std::chrono::seconds(shared_.options.idleTimeout));
    Parse();
  }

  // Feeds what was read to the parser, reading more while it needs it.
  void Parse() {
    for (;;) {
      if (!in_.empty()) {
        error_code ec;
        const std::size_t used = parser_->put(net::buffer(in_), ec);
        in_.erase(0, used);
        if (ec && ec != http::error::need_more) return Refuse(ec);
        if (idle_ && parser_->is_header_done()) {
          idle_ = false;
          SetDeadline(std::chrono::seconds(shared_.options.readTimeout));
        }
        if (parser_->is_done()) return Dispatch();
        if (!ec && !in_.empty()) continue;  // the header ended; the body follows
        if (parser_->is_header_done() && !continued_ &&
            beast::iequals(parser_->get()[http::field::expect], "100-continue")) {
          continued_ = true;
          out_ = "HTTP/1.1 100 Continue\r\n\r\n";
          return Send(&Session::Parse);
        }
      }
      std::size_t n = 0;
      if (const Io io = Receive(scratch, sizeof scratch, n); io != Io::Done) {
        return Await(io, &Session::Parse);
      }
      in_.append(scratch, n);
    }
  }

  // A request that cannot be read: too large or malformed.
  void Refuse(error_code ec) {
    const int status = ec == http::error::body_limit ? 413 : 400;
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
    // No deadline while a worker has the request: the reply is on its way.
    deadline_ = Clock::time_point::max();
    // The loop must not run out of work (and return, at a stop) while the worker has it.
    auto loop = net::prefer(socket_.get_executor(), net::execution::outstanding_work.tracked);
    net::post(read ? *shared_.readers : shared_.workers,
              [self = shared_from_this(), exchange, loop] {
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
    SetDeadline(std::chrono::seconds(shared_.options.readTimeout));
    if (keepAlive) return Send(&Session::NextRequest);
    // Whatever of a refused request is still on its way is read and dropped before closing.
    if (parser_ && !parser_->is_done()) return Send(&Session::StartDrain);
    Send(&Session::Close);
  }

  // Sends out_, then takes the step `then`.
  void Send(Step then) {
    after_ = then;
    sent_ = 0;
    SendMore();
  }

  void SendMore() {
    while (sent_ < out_.size()) {
      std::size_t n = 0;
      if (const Io io = Transmit(out_.data() + sent_, out_.size() - sent_, n); io != Io::Done) {
        return Await(io, &Session::SendMore);
      }
      sent_ += n;
    }
    out_.clear();
    // A client that keeps sending (pipelining) would otherwise nest request in request here.
    if (depth_ >= kMaxDepth) {
      return net::post(socket_.get_executor(), [self = shared_from_this(), then = after_] {
        if (!self->closed_) (self.get()->*then)();
      });
    }
    ++depth_;
    (this->*after_)();
    --depth_;
  }

  void StartDrain() {
    if (stopping_ || shared_.Stopping()) return Close();
    idle_ = true;
    drained_ = 0;
    in_.clear();
    SetDeadline(kDrainTime);
    Drain();
  }

  void Drain() {
    for (;;) {
      std::size_t n = 0;
      if (const Io io = Receive(scratch, sizeof scratch, n); io != Io::Done) {
        return Await(io, &Session::Drain);
      }
      drained_ += n;
      if (drained_ > kDrainLimit) return Close();
    }
  }

  Io Receive(char* to, std::size_t size, std::size_t& n) {
    if (tls_) {
      const int r = SSL_read(tls_, to, static_cast<int>(size));
      if (r > 0) {
        n = static_cast<std::size_t>(r);
        return Io::Done;
      }
      return TlsError(r);
    }
    const ssize_t r = ::recv(socket_.native_handle(), to, size, 0);
    if (r > 0) {
      n = static_cast<std::size_t>(r);
      return Io::Done;
    }
    if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Io::WantRead;
    if (r < 0 && errno == EINTR) return Receive(to, size, n);
    return Io::End;
  }

  Io Transmit(const char* from, std::size_t size, std::size_t& n) {
    if (tls_) {
      const int r = SSL_write(tls_, from, static_cast<int>(std::min<std::size_t>(size, 1 << 30)));
      if (r > 0) {
        n = static_cast<std::size_t>(r);
        return Io::Done;
      }
      return TlsError(r);
    }
    const ssize_t r = ::send(socket_.native_handle(), from, size, MSG_NOSIGNAL);
    if (r >= 0) {
      n = static_cast<std::size_t>(r);
      return Io::Done;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK) return Io::WantWrite;
    if (errno == EINTR) return Transmit(from, size, n);
    return Io::End;
  }

  // What a TLS call that returned `r` waits for. The thread's error queue is left empty, as
  // the next call on this thread (another connection's) needs it.
  Io TlsError(int r) {
    switch (SSL_get_error(tls_, r)) {
      case SSL_ERROR_WANT_READ:
        return Io::WantRead;
      case SSL_ERROR_WANT_WRITE:
        return Io::WantWrite;
      default:
        ERR_clear_error();
        return Io::End;
    }
  }

  // Takes the step `then` once the socket is ready for what `io` waits for; closes at its end.
  void Await(Io io, Step then) {
    if (io == Io::End || io == Io::Done) return Close();
    const auto what = io == Io::WantRead ? tcp::socket::wait_read : tcp::socket::wait_write;
    socket_.async_wait(what, [self = shared_from_this(), then](error_code ec) {
      if (ec || self->closed_) return self->Close();
      (self.get()->*then)();
    });
  }

  // One timer a connection, armed for the nearest deadline; a later deadline only moves a mark,
  // so the steps of a request do not each cancel and re-arm it.
  void SetDeadline(Clock::duration after) {
    if (closed_) return;  // an armed timer would hold the loop past a stop
    deadline_ = Clock::now() + after;
    if (timerArmed_ && deadline_ >= timer_.expiry()) return;
    timerArmed_ = true;
    timer_.expires_at(deadline_);
    timer_.async_wait([self = shared_from_this()](error_code ec) { self->OnTimer(ec); });
  }

  void OnTimer(error_code ec) {
    if (ec || closed_) return;  // moved sooner, or closed
    if (Clock::now() < deadline_) {
      timer_.expires_at(deadline_ == Clock::time_point::max()
                            ? Clock::now() + std::chrono::seconds(shared_.options.readTimeout)
                            : deadline_);
      timer_.async_wait([self = shared_from_this()](error_code e) { self->OnTimer(e); });
      return;
    }
    timerArmed_ = false;
    Close();
  }

  void Close() {
    if (closed_) return;
    closed_ = true;
    timer_.cancel();
    error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
  }

  static void Shrink(std::string& buffer) {
    if (buffer.capacity() > kKeptBuffer && buffer.size() <= kKeptBuffer / 2) {
      buffer.shrink_to_fit();
    }
  }

  static constexpr int kMaxDepth = 8;
  // Where a loop's connections read to: the bytes go on to the connection at once.
  static thread_local char scratch[16 * 1024];

  Shared& shared_;
  const std::uint64_t id_;
  const std::string remote_;
  tcp::socket socket_;
  SSL* const tls_;  // null: plain HTTP
  net::steady_timer timer_;
  Clock::time_point deadline_ = Clock::time_point::max();
  bool timerArmed_ = false;
  std::string in_;  // read and not yet parsed
  std::optional<http::request_parser<http::string_body>> parser_;
  std::string out_;
  std::size_t sent_ = 0;
  Step after_ = nullptr;
  std::size_t drained_ = 0;
  bool idle_ = true;  // no request in flight
  bool continued_ = false;
  bool stopping_ = false;
  bool closed_ = false;
  int depth_ = 0;
};

thread_local char Session::scratch[16 * 1024];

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
    for (auto& loop : loops) {
      acceptors.emplace_back(*loop);
      retries.emplace_back(*loop);
    }
    trim.emplace(*loops[0]);
  }

  // Every loop accepts from the one listening socket, so a loop takes new connections as it
  // has time for them, and their handshakes with them: a busy loop takes fewer.
  void Accept(std::size_t i) {
    tcp::acceptor& acceptor = acceptors[i];
    acceptor.async_accept([this, i](error_code ec, tcp::socket socket) {
      tcp::acceptor& acceptor = acceptors[i];
      if (ec == net::error::operation_aborted || !acceptor.is_open()) return;
      if (!ec && Full()) {
        // Refused before any buffer or TLS state is made for it.
        socket.close(ec);
        return Accept(i);
      }
      if (ec) {
        // Out of descriptors or the like: try again shortly rather than spin.
        retries[i].expires_after(std::chrono::milliseconds(50));
        retries[i].async_wait([this, i](error_code) {
          if (acceptors[i].is_open()) Accept(i);
        });
        return;
      }
      Start(std::move(socket));
      Accept(i);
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
      // The stop's cancel may come while this wait has already fallen due.
      if (ec || shared.Stopping()) return;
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
    SSL* tls = nullptr;
    if (this->tls) {
      tls = SSL_new(this->tls->native_handle());
      if (!tls || SSL_set_fd(tls, socket.native_handle()) != 1) {
        if (tls) SSL_free(tls);
        return;
      }
    }
    std::shared_ptr<Session> session;
    {
      std::lock_guard lock(shared.mutex);
      if (shared.stopping) {
        if (tls) SSL_free(tls);
        return;
      }
      const std::uint64_t id = shared.nextId++;
      session =
          std::make_shared<Session>(shared, id, peer.address().to_string(), std::move(socket), tls);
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
  std::vector<tcp::acceptor> acceptors;  // one a loop, all on one socket
  std::vector<net::steady_timer> retries;
  std::optional<net::steady_timer> trim;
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
      // The key exchange is most of a connection's start: only the curves with fast code,
      // whatever the system's OpenSSL settings prefer (P-384 costs several times more).
      if (SSL_CTX_set1_groups_list(m.tls->native_handle(), "X25519:P-256") != 1) {
        throw std::runtime_error("cannot set the TLS key exchange groups");
      }
      // An idle connection holds no TLS record buffers.
      SSL_CTX_set_mode(m.tls->native_handle(), SSL_MODE_RELEASE_BUFFERS |
                                                   SSL_MODE_ENABLE_PARTIAL_WRITE |
                                                   SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
      m.tls->use_certificate_chain_file(o.cert);
      m.tls->use_private_key_file(o.key, ssl::context::pem);
    } catch (const boost::system::system_error&) {
      throw std::runtime_error("cannot load the certificate or key");
    }
  }
  try {
    const tcp::endpoint at(net::ip::make_address(o.host), static_cast<unsigned short>(o.port));
    tcp::acceptor& first = m.acceptors[0];
    first.open(at.protocol());
    first.set_option(tcp::acceptor::reuse_address(true));
    first.bind(at);
    first.listen(net::socket_base::max_listen_connections);
    for (std::size_t i = 1; i < m.acceptors.size(); ++i) {
      const int fd = dup(first.native_handle());
      if (fd < 0) throw boost::system::system_error(errno, boost::system::system_category());
      m.acceptors[i].assign(at.protocol(), fd);
    }
  } catch (const boost::system::system_error&) {
    throw std::runtime_error("cannot listen on " + o.host + ":" + std::to_string(o.port));
  }
  for (std::size_t i = 0; i < m.loops.size(); ++i) {
    net::post(*m.loops[i], [&m, i] { m.Accept(i); });
  }
  net::post(*m.loops[0], [&m] { m.Trim(); });
  return m.acceptors[0].local_endpoint().port();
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
  for (std::size_t i = 0; i < m.loops.size(); ++i) {
    net::post(*m.loops[i], [&m, i] {
      error_code ignored;
      m.acceptors[i].close(ignored);
      m.retries[i].cancel();
      if (i == 0) m.trim->cancel();
    });
  }
  for (auto& s : open) s->Shutdown();
  // Each loop returns once its last connection has closed.
  for (auto& guard : m.busy) guard.reset();
}

}  // namespace kelvo::server
