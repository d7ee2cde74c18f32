// The server's counters for /metrics, in Prometheus' text format. Every count is an atomic, so a
// request costs a few relaxed increments and no lock; rendering reads them as they are.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace server {

// Upper bounds in seconds, for request and commit latencies (0.5 ms to 10 s).
inline constexpr std::array<double, 14> kLatencyBounds = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                          0.1,    0.25,  0.5,    1,     2.5,  5,     10};

class LatencyHistogram {
 public:
  void observe(double seconds);
  // The _bucket, _sum and _count lines of one series; labels are "" or `key="value",`.
  void render(std::string& out, std::string_view name, std::string_view labels) const;
  std::uint64_t count() const { return count_.load(std::memory_order_relaxed); }

 private:
  std::array<std::atomic<std::uint64_t>, kLatencyBounds.size() + 1> buckets_{};  // the last one: above all bounds
  std::atomic<std::uint64_t> sumNanos_{0};
  std::atomic<std::uint64_t> count_{0};
};

// The routes the service knows, as /metrics labels them; anything else is "other".
enum class Route { healthz, readyz, metrics, players, playersMe, solves, leaderboard, levelBoard, daily,
                   dailyBoard, other, count };
Route routeOf(std::string_view path);
const char* routeLabel(Route route);

class Metrics {
 public:
  // One answered request: its route, status and the time from its arrival to its answer.
  void request(Route route, int status, double seconds);
  void commit(double seconds) { commits_.observe(seconds); }
  void connectionOpened() { connections_.fetch_add(1, std::memory_order_relaxed); }
  void connectionClosed() { connections_.fetch_sub(1, std::memory_order_relaxed); }

  std::string render() const;

 private:
  // The statuses the service answers with; any other is counted under its class (e.g. "5xx").
  static constexpr std::array<int, 14> kStatuses = {200, 201, 204, 400, 401, 404, 405, 409, 413, 414, 422, 429, 500, 503};
  static constexpr std::size_t kOtherStatuses = 5;  // 1xx .. 5xx
  static constexpr std::size_t kRoutes = static_cast<std::size_t>(Route::count);
  std::array<std::array<std::atomic<std::uint64_t>, kStatuses.size() + kOtherStatuses>, kRoutes> requests_{};
  std::array<LatencyHistogram, kRoutes> latency_{};
  std::array<std::atomic<std::uint64_t>, kRoutes> rateLimited_{};
  std::atomic<std::uint64_t> verified_{0};
  std::atomic<std::uint64_t> refused_{0};
  LatencyHistogram commits_;
  std::atomic<std::int64_t> connections_{0};
};

}  // namespace server
