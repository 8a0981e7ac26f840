#include "http_server.h"

#include <httplib.h>

#include <stdexcept>

namespace kelvo::server {
namespace {

HttpRequest FromLibrary(const httplib::Request& in) {
  HttpRequest out;
  out.method = in.method;
  out.path = in.path;
  if (const std::size_t q = in.target.find('?'); q != std::string::npos)
    out.query = in.target.substr(q + 1);
  out.headers.assign(in.headers.begin(), in.headers.end());
  out.body = in.body;
  out.remoteAddr = in.remote_addr;
  return out;
}

void ToLibrary(const HttpResponse& in, httplib::Response& out) {
  out.status = in.status;
  out.headers.clear();
  for (const auto& [name, value] : in.headers) out.set_header(name, value);
  out.body = in.body;
}

}  // namespace

struct HttpServer::Impl {
  HttpServerOptions options;
  const Router& router;
  Logger logger;
  std::unique_ptr<httplib::Server> server;
};

HttpServer::HttpServer(HttpServerOptions options, const Router& router, Logger logger)
    : impl_(new Impl{std::move(options), router, std::move(logger), nullptr}) {}

HttpServer::~HttpServer() = default;

int HttpServer::Listen() {
  Impl& m = *impl_;
  if (m.options.cert.empty()) {
    m.server = std::make_unique<httplib::Server>();
  } else {
    auto tls = std::make_unique<httplib::SSLServer>(m.options.cert.c_str(), m.options.key.c_str());
    if (!tls->is_valid()) throw std::runtime_error("cannot load the certificate or key");
    m.server = std::move(tls);
  }
  const int threads = m.options.threads;
  m.server->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  m.server->set_tcp_nodelay(true);
  m.server->set_keep_alive_max_count(10000);
  m.server->set_keep_alive_timeout(m.options.idleTimeout);
  m.server->set_read_timeout(m.options.readTimeout);
  m.server->set_write_timeout(m.options.readTimeout);
  m.server->set_payload_max_length(m.router.MaxBody());
  const Router& router = m.router;
  auto handle = [&router](const httplib::Request& req, httplib::Response& res) {
    HttpRequest request = FromLibrary(req);
    HttpResponse response;
    router.Handle(request, response);
    ToLibrary(response, res);
  };
  m.server->Get(".*", handle);
  m.server->Post(".*", handle);
  m.server->Put(".*", handle);
  m.server->Delete(".*", handle);
  m.server->Patch(".*", handle);
  m.server->Options(".*", handle);
  m.server->set_error_handler(httplib::Server::HandlerWithResponse(
      [&router](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        ToLibrary(router.Error(res.status), res);
        return httplib::Server::HandlerResponse::Handled;
      }));
  if (m.logger) {
    m.server->set_logger([&m](const httplib::Request& req, const httplib::Response& res) {
      HttpRequest request;
      request.method = req.method;
      request.path = req.path;
      request.remoteAddr = req.remote_addr;
      request.body.resize(req.body.size());
      HttpResponse response;
      response.status = res.status;
      response.body.resize(res.body.size());
      m.logger(request, response);
    });
  }
  int port = m.options.port;
  if (port == 0) {
    port = m.server->bind_to_any_port(m.options.host);
  } else if (!m.server->bind_to_port(m.options.host, port)) {
    port = -1;
  }
  if (port < 0) {
    throw std::runtime_error("cannot listen on " + m.options.host + ":" +
                             std::to_string(m.options.port));
  }
  return port;
}

void HttpServer::Run() {
  impl_->server->listen_after_bind();
}

void HttpServer::Stop() {
  impl_->server->stop();
}

}  // namespace kelvo::server
