// The stand-in network: records every request and answers it as the test's server says, in the
// frame after it was sent (as a real client's answer arrives), or once the test lets it go.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/http_client.h"

namespace testing_support {

class FakeHttpClient final : public engine::HttpClient {
 public:
  // ---- Script. ----
  // Answers a request; without one there is no network (status 0).
  std::function<engine::HttpResponse(const engine::HttpRequest&)> server;
  // When set, requests stay in flight until release().
  bool hold = false;

  // ---- Record. ----
  std::vector<engine::HttpRequest> sent;

  void send(engine::HttpRequest request, Done onDone) override {
    sent.push_back(request);
    inFlight_.emplace_back(std::move(request), std::move(onDone));
  }
  void poll() override {
    if (hold) return;
    release();
  }
  // Answers everything in flight now (the answers are delivered with this frame's callbacks).
  void release() {
    auto flights = std::move(inFlight_);
    inFlight_.clear();
    for (auto& [request, done] : flights) {
      engine::HttpResponse r;
      if (server) {
        r = server(request);
      } else {
        r.error = "no network";
      }
      answer(done, std::move(r));
    }
  }
  int inFlight() const override { return static_cast<int>(inFlight_.size()); }
  // Sent requests whose URL contains part.
  int count(const std::string& part) const {
    int n = 0;
    for (const auto& r : sent) n += r.url.find(part) != std::string::npos;
    return n;
  }

 private:
  std::vector<std::pair<engine::HttpRequest, Done>> inFlight_;
};

}  // namespace testing_support
