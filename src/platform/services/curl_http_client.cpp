// The native network client: libcurl's multi interface, moved on by the frame loop's poll, never
// blocking it and starting no thread of its own (name resolution runs in curl's own resolver).
#if !defined(__EMSCRIPTEN__)

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/log.h"
#include "platform/services/http_client.h"

namespace engine {

namespace {

struct Transfer {
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string body;  // what was sent; curl reads it from here
  HttpResponse response;
  HttpClient::Done done;
};

size_t keepBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  t->response.body.append(data, size * count);
  // A board is a few kilobytes; an answer past a megabyte is no answer of ours.
  return t->response.body.size() > (1u << 20) ? 0 : size * count;
}

size_t readHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  if (const double seconds = retryAfterSeconds(std::string_view(data, size * count)); seconds >= 0)
    t->response.retryAfter = seconds;
  return size * count;
}

class CurlHttpClient final : public HttpClient {
 public:
  CurlHttpClient() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
  }
  ~CurlHttpClient() override {
    // Unanswered requests end with the client: their callbacks are dropped with it.
    for (auto& [easy, t] : transfers_) {
      curl_multi_remove_handle(multi_, easy);
      release(*t);
    }
    curl_multi_cleanup(multi_);
  }

  void send(HttpRequest request, Done onDone) override {
    auto t = std::make_unique<Transfer>();
    t->done = std::move(onDone);
    t->easy = curl_easy_init();
    if (!multi_ || !t->easy) {
      t->response.error = "the network library did not start";
      finish(std::move(t));
      return;
    }
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
    // Only the two schemes the configuration allows; no redirect is followed anywhere.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutSeconds * 1000));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, 10000L);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, keepBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, readHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    t->body = std::move(request.body);
    if (request.method == "GET") {
      curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else {
      curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, request.method.c_str());
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->body.c_str());
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(t->body.size()));
      t->headers = curl_slist_append(t->headers, "Content-Type: application/json");
    }
    for (const auto& [name, value] : request.headers)
      t->headers = curl_slist_append(t->headers, (name + ": " + value).c_str());
    if (t->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    if (curl_multi_add_handle(multi_, e) != CURLM_OK) {
      t->response.error = "the request could not be started";
      finish(std::move(t));
      return;
    }
    transfers_.emplace(e, std::move(t));
  }

  void poll() override {
    if (transfers_.empty()) return;
    int running = 0;
    curl_multi_perform(multi_, &running);
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi_, &left)) {
      if (m->msg != CURLMSG_DONE) continue;
      auto it = transfers_.find(m->easy_handle);
      if (it == transfers_.end()) continue;
      std::unique_ptr<Transfer> t = std::move(it->second);
      transfers_.erase(it);
      if (m->data.result == CURLE_OK) {
        long code = 0;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &code);
        t->response.status = static_cast<int>(code);
      } else {
        t->response.status = 0;
        t->response.body.clear();
        t->response.error = curl_easy_strerror(m->data.result);
      }
      curl_multi_remove_handle(multi_, t->easy);
      finish(std::move(t));
    }
  }

  int inFlight() const override { return static_cast<int>(transfers_.size()); }

  double wakeWithin() const override {
    if (transfers_.empty()) return kForever;
    long ms = -1;
    curl_multi_timeout(multi_, &ms);
    // The frame loop cannot wait on curl's sockets, so it looks again soon while a transfer runs;
    // curl's own deadline, when sooner, comes first.
    constexpr double kLookAgain = 0.05;
    return ms < 0 ? kLookAgain : std::min(kLookAgain, static_cast<double>(ms) / 1000.0);
  }

 private:
  static void release(Transfer& t) {
    if (t.easy) curl_easy_cleanup(t.easy);
    if (t.headers) curl_slist_free_all(t.headers);
    t.easy = nullptr;
    t.headers = nullptr;
  }
  void finish(std::unique_ptr<Transfer> t) {
    release(*t);
    answer(t->done, std::move(t->response));
  }

  CURLM* multi_ = nullptr;
  std::map<CURL*, std::unique_ptr<Transfer>> transfers_;
};

}  // namespace

std::unique_ptr<HttpClient> makeNetworkHttpClient() { return std::make_unique<CurlHttpClient>(); }

}  // namespace engine

#endif
