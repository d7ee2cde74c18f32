#include "server/http_server.h"

#include <httplib.h>

#include <chrono>
#include <iostream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "levels/printable.h"

namespace server {

bool httpsAvailable() {
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
  return true;
#else
  return false;
#endif
}

namespace {

// httplib hands each accepted connection to its task queue as one task that serves it until it
// closes: counting the tasks from enqueue to their end counts the open connections.
class CountingPool : public httplib::TaskQueue {
 public:
  CountingPool(std::size_t threads, Metrics& metrics) : pool_(threads), metrics_(metrics) {}
  void enqueue(std::function<void()> fn) override {
    metrics_.connectionOpened();
    pool_.enqueue([fn = std::move(fn), this] {
      fn();
      metrics_.connectionClosed();
    });
  }
  void shutdown() override { pool_.shutdown(); }

 private:
  httplib::ThreadPool pool_;
  Metrics& metrics_;
};

}  // namespace

struct HttpServer::Impl {
  Service& service;
  HttpOptions options;
  std::unique_ptr<httplib::Server> http;
  int port = 0;
  bool tls = false;

  void serve(const httplib::Request& req, httplib::Response& res) {
    const auto started = std::chrono::steady_clock::now();
    Request r;
    r.method = req.method;
    r.path = req.path;
    for (const auto& [k, v] : req.params) r.query.emplace(k, v);
    r.authorization = req.get_header_value("Authorization");
    r.origin = req.get_header_value("Origin");
    r.body = req.body;
    r.address = req.remote_addr;
    Response out = service.handle(r);
    res.status = out.status;
    for (const auto& [k, v] : out.headers) res.set_header(k, v);
    if (!out.body.empty()) res.set_content(out.body, out.contentType.c_str());
    if (options.logRequests || out.status >= 500) {
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
      // Never the Authorization header, the body or the query: they may carry a token.
      std::cerr << "tarnfold-server: " << levels::printable(r.method) << " " << levels::printable(r.path) << " "
                << out.status << " " << ms << " ms\n";
    }
  }
};

HttpServer::HttpServer(Service& service, HttpOptions options) : impl_(std::make_unique<Impl>(Impl{service, std::move(options), nullptr, 0, false})) {
  HttpOptions& o = impl_->options;
  if (!o.tlsCert.empty() || !o.tlsKey.empty()) {
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
    if (o.tlsCert.empty() || o.tlsKey.empty()) throw std::runtime_error("--tls-cert and --tls-key go together");
    auto https = std::make_unique<httplib::SSLServer>(o.tlsCert.c_str(), o.tlsKey.c_str());
    if (!https->is_valid()) throw std::runtime_error("cannot load the TLS certificate or key");
    impl_->http = std::move(https);
    impl_->tls = true;
#else
    throw std::runtime_error("built without TLS; put a reverse proxy in front");
#endif
  } else {
    impl_->http = std::make_unique<httplib::Server>();
  }
  httplib::Server& s = *impl_->http;
  const int threads = std::max(1, o.threads);
  Metrics& metrics = impl_->service.metrics();
  s.new_task_queue = [threads, &metrics] { return new CountingPool(static_cast<std::size_t>(threads), metrics); };
  s.set_payload_max_length(kMaxBodyBytes);
  s.set_read_timeout(o.readTimeoutSeconds, 0);
  s.set_write_timeout(o.readTimeoutSeconds, 0);
  s.set_keep_alive_timeout(o.keepAliveSeconds);
  s.set_keep_alive_max_count(10'000);
  s.set_tcp_nodelay(true);
  Impl* impl = impl_.get();
  // Every method and path goes to the service, which answers 404 and 405 itself. (The
  // pre-routing hook would see requests before their bodies are read.)
  auto all = [impl](const httplib::Request& req, httplib::Response& res) { impl->serve(req, res); };
  const std::string any = ".*";
  s.Get(any, all).Post(any, all).Put(any, all).Delete(any, all).Patch(any, all).Options(any, all);
  // What httplib refuses before routing (a body over the limit, a broken request) still gets a
  // JSON reason.
  s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) return;
    const char* reason = res.status == 413 ? "body larger than 16 KiB"
                         : res.status == 414 ? "address too long"
                         : res.status == 404 ? "no such resource"
                                             : "malformed request";
    res.set_content(nlohmann::json{{"error", reason}}.dump(), "application/json");
  });
  s.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    res.status = 500;
    res.set_content(R"({"error":"internal error"})", "application/json");
  });
}

HttpServer::~HttpServer() { stop(); }

bool HttpServer::bind() {
  httplib::Server& s = *impl_->http;
  const HttpOptions& o = impl_->options;
  if (o.port == 0) {
    impl_->port = s.bind_to_any_port(o.bind);
    if (impl_->port <= 0) {
      std::cerr << "tarnfold-server: cannot listen on " << levels::printable(o.bind) << "\n";
      return false;
    }
  } else {
    if (!s.bind_to_port(o.bind, o.port)) {
      std::cerr << "tarnfold-server: cannot listen on " << levels::printable(o.bind) << ":" << o.port << "\n";
      return false;
    }
    impl_->port = o.port;
  }
  return true;
}

int HttpServer::port() const { return impl_->port; }
void HttpServer::run() { impl_->http->listen_after_bind(); }
void HttpServer::stop() {
  if (impl_->http) impl_->http->stop();
}
bool HttpServer::tls() const { return impl_->tls; }

}  // namespace server
