// The transport on a raw socket: keep-alive, pipelining, the body cap while reading, 100-continue,
// a handler that blocks (a write, or a read that waits on the database), idle connections and a
// graceful stop.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "http_server.h"

namespace kelvo::server::test {
namespace {

using namespace std::chrono_literals;

// A blocking client socket to 127.0.0.1. What it receives piles up in got_ for as long as it
// lives, so one connection can be read in several steps and the checks always see the whole
// conversation.
class Connection {
 public:
  explicit Connection(int port) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<std::uint16_t>(port));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The outcome is kept rather than asserted, because the graceful stop test connects again and
    // again until this fails.
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
  }
  ~Connection() { close(fd_); }

  bool connected() const { return connected_; }
  void Send(const std::string& bytes) {
    for (std::size_t sent = 0; sent < bytes.size();) {
      // MSG_NOSIGNAL turns a write to a connection the peer has closed into an error instead of a
      // SIGPIPE, which would kill the test process. The loop around it carries on after a partial
      // send, and an error ends it quietly: the test then judges by the reply.
      ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<std::size_t>(n);
    }
  }
  // Whatever arrives until `until` is in it, the peer closes, or the time is up.
  std::string Read(const std::string& until = "", std::chrono::milliseconds limit = 5000ms) {
    // One deadline for the whole call, so data trickling in does not extend the wait.
    auto end = std::chrono::steady_clock::now() + limit;
    // The search covers all that ever arrived, so text from an earlier read satisfies it at once.
    // With an empty `until` the loop ends at the close or the deadline.
    while (until.empty() || got_.find(until) == std::string::npos) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      pollfd p{fd_, POLLIN, 0};
      // Running out of time leaves closed_ as it was, which is how a test tells a silent
      // connection from a closed one.
      if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
      char buf[4096];
      ssize_t n = recv(fd_, buf, sizeof buf, 0);
      // Zero is an orderly close and a negative result is an error such as a reset; both count as
      // closed.
      if (n <= 0) {
        closed_ = true;
        break;
      }
      got_.append(buf, static_cast<std::size_t>(n));
    }
    // Returns everything since the connection opened, not just what this call added.
    return got_;
  }
  bool closed() const { return closed_; }

 private:
  int fd_ = -1;
  bool connected_ = false;
  bool closed_ = false;
  std::string got_;
};

// Steps on by one character after a match, so overlapping matches would count too.
std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Holds the routes, the server and the thread that runs it. A test calls Start(), talks to port_
// through Connection, and may stop the server itself; one that uses /block first gives release_ a
// future to wait on.
class TransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    router_.Get("/hello", [](const HttpRequest& req, HttpResponse& res) {
      res.SetContent(std::string("hello ") + req.remoteAddr, "text/plain");
    });
    router_.Post("/echo", [](const HttpRequest& req, HttpResponse& res) {
      res.SetContent(req.body, "text/plain");
    });
    // Tells the test it has been entered, then holds its thread until the test lets go. A promise
    // can be set once, so entered_ has to be renewed before /block is requested again, and
    // release_ must hold a valid future before the request is sent.
    const auto block = [this](const HttpRequest&, HttpResponse& res) {
      entered_.set_value();
      release_.wait();
      res.SetContent("released", "text/plain");
    };
    router_.Post("/block", block);
    router_.Get("/block", block);
    // The body ends in the one closing brace of the reply, so tests can read up to "}" to have all
    // of it.
    router_.SetErrorPage([](HttpResponse& res) {
      res.SetContent(std::string("{\"status\":") + std::to_string(res.status) + "}",
                     "application/json");
    });
    router_.SetMaxBody(1000);
  }
  void TearDown() override { Stop(); }

  void Start(int idleTimeout = 30, int readers = 0, int loops = 2) {
    HttpServerOptions options;
    options.loops = loops;
    options.workers = 2;
    options.readers = readers;
    options.idleTimeout = idleTimeout;
    server_ = std::make_unique<HttpServer>(
        options, router_, [this](const HttpRequest& req, const HttpResponse& res) {
          // The server logs from its own threads while a test may be reading log_.
          std::lock_guard lock(logMutex_);
          log_ += req.method + " " + req.path + " " + std::to_string(res.status) + "\n";
        });
    // Listening before the thread starts means port_ is known, and clients can connect, as soon as
    // Start() returns.
    port_ = server_->Listen();
    // A thread cannot be joined with a time limit, but a future can be waited on with one: this
    // promise is set when Run() returns, for StopsWithin(). It is moved into the lambda, which
    // must be mutable to set it.
    std::promise<void> ran;
    ran_ = ran.get_future();
    thread_ = std::thread([this, ran = std::move(ran)]() mutable {
      server_->Run();
      ran.set_value();
    });
  }
  void Stop() {
    // Nothing to do when the test has already stopped and reset the server, so TearDown() can call
    // this every time.
    if (!server_) return;
    server_->Stop();
    // Run() must have returned before the server it runs in is destroyed.
    thread_.join();
    server_.reset();
  }
  // False when Run() has not returned within `limit`: the server is then left to itself, so the
  // test fails rather than hangs.
  bool StopsWithin(std::chrono::milliseconds limit) {
    server_->Stop();
    if (ran_.wait_for(limit) != std::future_status::ready) {
      // Destroying a thread that is still joinable would terminate the process, and destroying the
      // server would pull it from under Run(), so the one is detached and the other leaked.
      thread_.detach();
      static_cast<void>(server_.release());
      return false;
    }
    thread_.join();
    server_.reset();
    return true;
  }

  Router router_;
  std::unique_ptr<HttpServer> server_;
  std::thread thread_;
  std::future<void> ran_;
  int port_ = 0;
  std::promise<void> entered_;
  std::shared_future<void> release_;
  std::mutex logMutex_;
  std::string log_;
};

TEST_F(TransportTest, KeepsTheConnectionAndAnswersPipelinedRequestsInOrder) {
  Start();
  Connection c(port_);
  ASSERT_TRUE(c.connected());
  c.Send("GET /hello HTTP/1.1\r\nHost: x\r\n\r\n");
  std::string first = c.Read("hello 127.0.0.1");
  EXPECT_EQ(first.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << first;
  EXPECT_NE(first.find("Content-Length: 15\r\n"), std::string::npos) << first;
  EXPECT_NE(first.find("Connection: keep-alive\r\n"), std::string::npos) << first;
  // Three requests in one write: a body by length, a chunked body and a HEAD. "POST" follows "one"
  // with nothing between them, so the server has to cut the first body at exactly 3 bytes to find
  // the next request.
  c.Send(
      "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nonePOST /echo HTTP/1.1\r\n"
      "Host: x\r\nTransfer-Encoding: chunked\r\n\r\n3\r\ntwo\r\n0\r\n\r\nHEAD /hello HTTP/1.1\r\n"
      "Host: x\r\nConnection: close\r\n\r\n");
  std::string all = c.Read();
  EXPECT_TRUE(c.closed()) << "Connection: close is honoured";
  // The blank line in front ties the match to the start of a body.
  const std::size_t one = all.find("\r\n\r\none"), two = all.find("\r\n\r\ntwo");
  ASSERT_NE(one, std::string::npos) << all;
  ASSERT_NE(two, std::string::npos) << all;
  EXPECT_LT(one, two);
  // The reply to the first GET is still in the text, so it is one of the four, beside the two
  // POSTs and the HEAD.
  EXPECT_EQ(Count(all, "HTTP/1.1 200 OK"), 4u) << all;
  EXPECT_TRUE(all.ends_with("Content-Length: 15\r\nConnection: close\r\n\r\n"))
      << "HEAD tells the length without the body: " << all;
}

TEST_F(TransportTest, RefusesWhatItCannotReadWithTheErrorPage) {
  Start();
  // The cap is 1000 bytes, so a declared 1001 is one too many. The chunks are 0x300 = 768 bytes
  // each: the first fits, the second brings the body to 1536, so the refusal has to come while
  // reading.
  struct Case {
    const char* what;
    std::string request;
    const char* status;
  } cases[] = {
      {"a declared body over the cap", "POST /echo HTTP/1.1\r\nContent-Length: 1001\r\n\r\n",
       "HTTP/1.1 413 "},
      {"a chunked body that grows over the cap",
       std::string("POST /echo HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n300\r\n") +
           std::string(0x300, 'a') + "\r\n300\r\n" + std::string(0x300, 'b') + "\r\n0\r\n\r\n",
       "HTTP/1.1 413 "},
      {"garbage", "HELLO THERE\r\n\r\n", "HTTP/1.1 400 "},
      {"a bad header line", "GET /hello HTTP/1.1\r\nno colon here\r\n\r\n", "HTTP/1.1 400 "},
      {"an unknown path", "GET /nothing HTTP/1.1\r\n\r\n", "HTTP/1.1 404 "},
  };
  for (const Case& c : cases) {
    Connection conn(port_);
    conn.Send(c.request);
    std::string reply = conn.Read("}");
    EXPECT_EQ(reply.rfind(c.status, 0), 0u) << c.what << ": " << reply;
    // Skips the 9 characters of "HTTP/1.1 " and takes the 3 digits after them: "HTTP/1.1 413 "
    // gives {"status":413}, so the page must agree with the status line.
    EXPECT_NE(reply.find(std::string("{\"status\":").append(c.status + 9, 3) + "}"),
              std::string::npos)
        << c.what << ": " << reply;
  }
  std::lock_guard lock(logMutex_);
  EXPECT_NE(log_.find("POST /echo 413"), std::string::npos) << "refusals are logged too: " << log_;
}

TEST_F(TransportTest, AnOversizedBodyIsRefusedBeforeItIsSentWhenTheClientWaits) {
  Start();
  Connection c(port_);
  // The body is not sent, so the refusal can rest on nothing but the declared length.
  c.Send("POST /echo HTTP/1.1\r\nContent-Length: 5000\r\nExpect: 100-continue\r\n\r\n");
  std::string reply = c.Read("}");
  EXPECT_EQ(reply.rfind("HTTP/1.1 413 ", 0), 0u) << reply;
  // A client that sends the body anyway still reads the reply before the connection goes.
  Connection eager(port_);
  // Closing a socket with received data still unread makes TCP send a reset, which can destroy a
  // reply the client has not read yet. With 200000 bytes on the way, the reply arrives intact only
  // if the server deals with that.
  eager.Send("POST /echo HTTP/1.1\r\nContent-Length: 200000\r\n\r\n" + std::string(200000, 'x'));
  reply = eager.Read();
  EXPECT_EQ(reply.rfind("HTTP/1.1 413 ", 0), 0u) << reply.substr(0, 200);
  EXPECT_TRUE(eager.closed());
}

TEST_F(TransportTest, AnswersExpectContinueBeforeTheBody) {
  Start();
  Connection c(port_);
  c.Send("POST /echo HTTP/1.1\r\nContent-Length: 4\r\nExpect: 100-continue\r\n\r\n");
  // An exact match: the interim reply comes alone, before a byte of the body has been sent.
  EXPECT_EQ(c.Read("\r\n\r\n"), "HTTP/1.1 100 Continue\r\n\r\n");
  c.Send("body");
  EXPECT_NE(c.Read("\r\n\r\nbody").find("HTTP/1.1 200 OK"), std::string::npos);
}

// A write always waits on storage; a read does when storage says its reads block. Either runs
// on a thread of its pool, so the connections on the same loop (every other one here) go on
// being served, their reads too while a reader is free.
TEST_F(TransportTest, ARequestThatBlocksStallsNoOtherConnection) {
  struct Case {
    const char* request;
    int readers;
  };
  for (const Case& c :
       {Case{"POST /block HTTP/1.1\r\n\r\n", 0}, Case{"GET /block HTTP/1.1\r\n\r\n", 2}}) {
    SCOPED_TRACE(c.request);
    // The promise was used up by the round before.
    entered_ = {};
    std::promise<void> release;
    release_ = release.get_future().share();
    Start(30, c.readers);
    Connection blocked(port_);
    blocked.Send(c.request);
    // The others connect once the handler is known to be holding its thread.
    entered_.get_future().wait();
    for (int i = 0; i < 8; ++i) {
      Connection other(port_);
      other.Send("GET /hello HTTP/1.1\r\n\r\n");
      // The handler is released after this loop, so a connection it stalls runs into the 2 seconds
      // and fails.
      EXPECT_NE(other.Read("hello 127.0.0.1", 2000ms).find("200 OK"), std::string::npos) << i;
    }
    release.set_value();
    EXPECT_NE(blocked.Read("released").find("200 OK"), std::string::npos);
    // Ends the round with no handler running, so entered_ and release_ can be replaced.
    Stop();
  }
}

TEST_F(TransportTest, StopLetsTheRequestInFlightFinishAndClosesTheIdle) {
  std::promise<void> release;
  release_ = release.get_future().share();
  Start();
  Connection idle(port_);
  idle.Send("GET /hello HTTP/1.1\r\n\r\n");
  idle.Read("hello 127.0.0.1");
  Connection busy(port_);
  busy.Send("POST /block HTTP/1.1\r\n\r\n");
  entered_.get_future().wait();
  // The server's own Stop() rather than the fixture's, which would join a thread that is waiting
  // for the blocked request.
  server_->Stop();
  idle.Read();
  EXPECT_TRUE(idle.closed()) << "an idle connection goes at once";
  bool listening = true;
  // Gives the listener up to 100 tries 20 ms apart, about 2 seconds, since the stop takes effect
  // on another thread.
  for (int i = 0; i < 100 && listening; ++i) {
    listening = Connection(port_).connected();
    if (listening) std::this_thread::sleep_for(20ms);
  }
  EXPECT_FALSE(listening) << "it stops listening";
  release.set_value();
  std::string reply = busy.Read();
  EXPECT_NE(reply.find("200 OK"), std::string::npos) << reply;
  EXPECT_NE(reply.find("Connection: close\r\n"), std::string::npos) << reply;
  EXPECT_TRUE(busy.closed());
  thread_.join();  // Run() returns
  server_.reset();
}

// Stopped while serving, or while its one loop is busy with a long read so that every timer the
// loop keeps has fallen due by the time it sees the stop.
TEST_F(TransportTest, StopClosesEveryConnectionWithoutARequestInFlightAtOnce) {
  // Connections in different states, none of which has a request being handled. In the last one
  // two chunks of 768 bytes pass the cap of 1000 and the final chunk is left out.
  struct Case {
    const char* what;
    std::string request;
    const char* reply;  // waited for before the stop
  } cases[] = {
      {"kept alive", "GET /hello HTTP/1.1\r\n\r\n", "hello 127.0.0.1"},
      {"silent", "", ""},
      {"half a header", "GET /hello HTTP/1.1\r\nHost:", ""},
      {"refused, its body never sent",
       "POST /echo HTTP/1.1\r\nContent-Length: 5000\r\nExpect: 100-continue\r\n\r\n", "}"},
      {"refused while its body is read, the rest never sent",
       std::string("POST /echo HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n300\r\n") +
           std::string(0x300, 'a') + "\r\n300\r\n" + std::string(0x300, 'b') + "\r\n",
       "}"},
  };
  for (const bool busy : {false, true}) {
    SCOPED_TRACE(busy ? "its loop busy" : "serving");
    entered_ = {};
    std::promise<void> release;
    release_ = release.get_future().share();
    // One loop and no readers: GET /block then runs on the loop itself and holds up everything
    // else it does.
    Start(30, 0, 1);
    std::vector<std::unique_ptr<Connection>> open;
    for (const Case& c : cases) {
      open.push_back(std::make_unique<Connection>(port_));
      open.back()->Send(c.request);
      // An empty reply means there is nothing to wait for, as the server has no complete request
      // to answer.
      if (*c.reply) open.back()->Read(c.reply);
    }
    std::optional<Connection> blocked;
    if (busy) {
      blocked.emplace(port_);
      blocked->Send("GET /block HTTP/1.1\r\n\r\n");
      entered_.get_future().wait();
      // The loop is stuck in the handler meanwhile, so its timers fall due without being run.
      std::this_thread::sleep_for(2500ms);
    }
    Connection late(port_);  // connects as the stop comes
    // The stop is asked for before the handler is released, so it is already waiting when a busy
    // loop comes free. In the serving round nothing waits on the release.
    server_->Stop();
    release.set_value();
    if (blocked) {
      EXPECT_NE(blocked->Read("released").find("Connection: close\r\n"), std::string::npos);
    }
    // Asks for the stop a second time, which must do no harm. The limit is far below the idle
    // timeout given to Start(), so connections cannot simply be left to time out.
    ASSERT_TRUE(StopsWithin(1000ms)) << "Run() returns";
    for (std::size_t i = 0; i < open.size(); ++i) {
      // Run() has returned, so the close should already be there and a short wait is enough.
      open[i]->Read("", 100ms);
      EXPECT_TRUE(open[i]->closed()) << cases[i].what;
    }
    late.Read("", 100ms);
    EXPECT_TRUE(late.closed()) << "connected during the stop";
  }
}

TEST_F(TransportTest, ConnectionsThatEndAtOnceLeaveItServing) {
  // A session that ends before the accept has finished registering it once deadlocked the
  // acceptor's loop.
  Start();
  // Each temporary connects and is closed again before the next one is made.
  for (int i = 0; i < 500; ++i) Connection{port_};
  Connection c(port_);
  c.Send("GET /hello HTTP/1.1\r\n\r\n");
  EXPECT_NE(c.Read("hello 127.0.0.1").find("200 OK"), std::string::npos);
}

TEST_F(TransportTest, AnIdleConnectionIsClosedAfterItsTimeout) {
  // The second read below ends at the close or after 10 seconds, and closed() is true for the
  // close alone.
  Start(1);
  Connection c(port_);
  c.Send("GET /hello HTTP/1.1\r\n\r\n");
  c.Read("hello 127.0.0.1");
  c.Read("", 10000ms);
  EXPECT_TRUE(c.closed());
}

}  // namespace
}  // namespace kelvo::server::test
