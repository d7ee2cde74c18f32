// The HTTP service's logic, apart from any socket: a request in, a response out. The HTTP front
// (http_server.*) and the fuzz driver both go through handle().
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "server/metrics.h"
#include "server/rate_limit.h"
#include "server/store.h"

namespace server {

inline constexpr std::size_t kMaxBodyBytes = 16 * 1024;
inline constexpr int kDefaultBoardLimit = 10;
inline constexpr int kMaxBoardLimit = 100;

struct Request {
  std::string method;
  std::string path;  // without the query
  std::map<std::string, std::string> query;
  std::string authorization;  // the Authorization header, empty when absent
  std::string origin;         // the Origin header
  std::string body;
  std::string address;        // the client's address, for the per-address limits
};

struct Response {
  int status = 200;
  std::string body;  // JSON, but for /metrics
  std::string contentType = "application/json";
  std::vector<std::pair<std::string, std::string>> headers;
};

struct ServiceOptions {
  // Per minute; 0 turns a limit off. Each may be spent in a burst of its own size.
  double solvesPerMinute = 600;         // per player
  double accountsPerMinute = 10;        // per address
  double failedAuthsPerMinute = 30;     // per address
  double solvesPerAddressPerMinute = 6000;
  // Reads (boards, daily levels) one address may make per minute; /healthz is never limited.
  double readsPerAddressPerMinute = 1200;
  // A level first seen in a solve is searched for its par once, within this many states of a 6 x 6
  // board; a larger board gets proportionally fewer (a state's cost grows with the cells), and a
  // level the search cannot finish is refused and remembered as refused.
  std::size_t solveStates = 250'000;
  // Searches running at once; a solve of a new level past that is refused with 503 at once.
  // 0: half the processors, at least 1.
  int concurrentSearches = 0;
  std::string corsOrigin;               // empty: no cross-origin access
  // Milliseconds since the epoch; tests set it.
  std::function<std::int64_t()> clock;
  // Called as a search for a new level's par starts, on its thread; tests hold a search with it.
  std::function<void()> searchStarting;
};

class Service {
 public:
  Service(Store& store, ServiceOptions options);
  ~Service();

  // Marks the levels of a pack (one level line per line) as pack levels; returns how many.
  // Throws std::runtime_error for a line that is not a playable level.
  int addPack(const std::string& text);

  Response handle(const Request& request);

  // Searches for a par run so far: reads never start one.
  std::int64_t searchesRun() const;
  // What /metrics shows; the HTTP front counts its connections here too.
  Metrics& metrics();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace server
