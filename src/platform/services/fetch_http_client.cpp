// The browser's network client: emscripten_fetch, answered by the browser's own event loop; the
// answers wait in a list until the frame loop's poll queues them like every other answer.
#if defined(__EMSCRIPTEN__)

#include <emscripten/fetch.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/http_client.h"

namespace engine {

namespace {

class FetchHttpClient;

struct Pending {
  FetchHttpClient* owner = nullptr;
  std::string method;
  std::string body;
  std::vector<std::string> headerStrings;
  std::vector<const char*> headers;
  HttpClient::Done done;
  bool alive = true;
};

// The answer's Retry-After in seconds, negative when it has none. A browser shows a cross-origin
// answer's headers only when the server exposes them (Access-Control-Expose-Headers).
double retryAfter(emscripten_fetch_t* fetch) {
  const std::size_t length = emscripten_fetch_get_response_headers_length(fetch);
  if (length == 0) return -1;
  std::string text(length + 1, '\0');
  emscripten_fetch_get_response_headers(fetch, text.data(), text.size());
  text.resize(std::strlen(text.c_str()));
  return retryAfterSeconds(text);
}

class FetchHttpClient final : public HttpClient {
 public:
  ~FetchHttpClient() override {
    // A fetch still running answers into nothing: its record outlives the client, marked dead.
    for (Pending* p : running_) p->alive = false;
  }

  void send(HttpRequest request, Done onDone) override {
    auto* p = new Pending;
    p->owner = this;
    p->method = request.method;
    p->body = std::move(request.body);
    p->done = std::move(onDone);
    if (!p->body.empty()) {
      p->headerStrings.push_back("Content-Type");
      p->headerStrings.push_back("application/json");
    }
    for (auto& [name, value] : request.headers) {
      p->headerStrings.push_back(name);
      p->headerStrings.push_back(value);
    }
    for (const std::string& s : p->headerStrings) p->headers.push_back(s.c_str());
    p->headers.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, p->method.c_str(), sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(request.timeoutSeconds * 1000);
    attr.requestHeaders = p->headers.data();
    if (!p->body.empty() || p->method != "GET") {
      attr.requestData = p->body.c_str();
      attr.requestDataSize = p->body.size();
    }
    attr.userData = p;
    attr.onsuccess = &FetchHttpClient::ended;
    attr.onerror = &FetchHttpClient::ended;
    running_.push_back(p);
    emscripten_fetch(&attr, request.url.c_str());
  }

  void poll() override {
    auto done = std::move(ended_);
    ended_.clear();
    for (auto& [callback, response] : done) answer(callback, std::move(response));
  }

  int inFlight() const override { return static_cast<int>(running_.size() + ended_.size()); }

 private:
  static void ended(emscripten_fetch_t* fetch) {
    std::unique_ptr<Pending> p(static_cast<Pending*>(fetch->userData));
    HttpResponse r;
    r.status = fetch->status;
    if (fetch->data && fetch->numBytes > 0) r.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
    if (r.status == 0) r.error = "no answer";
    else r.retryAfter = retryAfter(fetch);
    emscripten_fetch_close(fetch);
    if (!p->alive) return;
    FetchHttpClient* self = p->owner;
    std::erase(self->running_, p.get());
    self->ended_.emplace_back(std::move(p->done), std::move(r));
  }

  std::vector<Pending*> running_;
  std::vector<std::pair<Done, HttpResponse>> ended_;
};

}  // namespace

std::unique_ptr<HttpClient> makeNetworkHttpClient() { return std::make_unique<FetchHttpClient>(); }

}  // namespace engine

#endif
