// HTTP as the game sees it: a request goes out, its answer comes back in a later frame through the
// registry's callback queue. No threads: the frame loop drives the transfers (poll) and asks how
// soon it must run again while one is in flight (wakeWithin).
#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/services/service.h"

namespace engine {

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::string body;  // sent as application/json when not empty
  std::vector<std::pair<std::string, std::string>> headers;
  double timeoutSeconds = 20;
};

struct HttpResponse {
  // 0 when no answer came (no network, refused, timed out); error then says why.
  int status = 0;
  std::string body;
  std::string error;
  // The server's Retry-After in seconds, negative when it sent none.
  double retryAfter = -1;
  bool answered() const { return status != 0; }
  bool ok() const { return status >= 200 && status < 300; }
};

class HttpClient : public Service {
 public:
  using Done = std::function<void(HttpResponse)>;
  static constexpr double kForever = std::numeric_limits<double>::infinity();

  // Starts the request; onDone runs in a later frame, exactly once (also for a failure).
  virtual void send(HttpRequest request, Done onDone) = 0;
  // Moves the transfers on without blocking and queues the answers of those that ended. The
  // frame loop calls it once per frame.
  virtual void poll() {}
  // Requests started and not yet answered.
  virtual int inFlight() const = 0;
  // Seconds within which poll should run again; kForever when nothing is in flight, so an idle
  // game makes no wakeups for the network.
  virtual double wakeWithin() const { return inFlight() > 0 ? 0.05 : kForever; }
};

// No network: every request is answered, in a later frame, as unanswered.
class NullHttpClient final : public HttpClient {
 public:
  void send(HttpRequest, Done onDone) override {
    HttpResponse r;
    r.error = "no network in this build";
    answer(onDone, std::move(r));
  }
  int inFlight() const override { return 0; }
};

// The Retry-After in seconds of an answer's headers ("Name: value" lines, names in any case), or
// negative when there is none or it is not a number of seconds.
double retryAfterSeconds(std::string_view headers);

// The network client of this build: libcurl's multi interface natively, fetch in the browser.
std::unique_ptr<HttpClient> makeNetworkHttpClient();

}  // namespace engine
