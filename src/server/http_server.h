// The service on HTTP/1.1 (cpp-httplib): limits on bodies, headers and slow clients, optional TLS.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "server/client_address.h"
#include "server/service.h"

namespace server {

struct HttpOptions {
  std::string bind = "127.0.0.1";
  int port = 8088;  // 0: any free port (port() tells which)
  std::string tlsCert;
  std::string tlsKey;
  int threads = 64;  // a kept-alive connection holds one while it waits
  int readTimeoutSeconds = 5;  // for a whole request, from its first byte's wait to its body's last
  int connectionsPerAddress = 32;  // open at once from one address (0: no cap)
  int keepAliveSeconds = 5;
  bool logRequests = false;
  // Peers whose X-Forwarded-For names the client (a reverse proxy); they have no connection cap.
  std::vector<Cidr> trustedProxies;
};

class HttpServer {
 public:
  // Throws std::runtime_error when TLS files cannot be loaded.
  HttpServer(Service& service, HttpOptions options);
  ~HttpServer();

  // Binds the address; false (and a log line) when it cannot.
  bool bind();
  int port() const;
  // Serves until stop(); call after bind().
  void run();
  void stop();
  bool tls() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Built with cpp-httplib's TLS support.
bool httpsAvailable();

}  // namespace server
