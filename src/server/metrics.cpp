/*
 * Classifies answered requests by route and status, keeps latency histograms, and writes all of it
 * out as Prometheus text. A path goes through routeOf to a Route, whose number then indexes the
 * per-route arrays in Metrics::request; routeLabel turns the same number back into a label when
 * rendering. The counters are relaxed atomics shared between recording and rendering, so a scrape
 * is not one consistent snapshot: related numbers can differ by requests in flight.
 */
#include "server/metrics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace server {

namespace {

// Relaxed order still loses no increment; it only gives up any ordering between different
// counters.
void add(std::atomic<std::uint64_t>& a, std::uint64_t n = 1) { a.fetch_add(n, std::memory_order_relaxed); }
std::uint64_t get(const std::atomic<std::uint64_t>& a) { return a.load(std::memory_order_relaxed); }

// Nine significant digits without trailing zeros, so the bound 0.0005 prints as 0.0005 and 10 as
// 10.
std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

void family(std::string& out, std::string_view name, std::string_view type, std::string_view help) {
  out.append("# HELP ").append(name).append(" ").append(help).append("\n");
  out.append("# TYPE ").append(name).append(" ").append(type).append("\n");
}

// Labels may end in a comma so that callers can append to them; the last one is dropped here, and
// empty labels leave out the braces.
void sample(std::string& out, std::string_view name, std::string_view labels, const std::string& value) {
  out.append(name);
  if (!labels.empty()) {
    out.append("{").append(labels);
    if (labels.back() == ',') out.pop_back();
    out.append("}");
  }
  out.append(" ").append(value).append("\n");
}

}  // namespace

void LatencyHistogram::observe(double seconds) {
  // The test is negated because NaN compares false with everything: seconds < 0 would let it
  // through.
  if (!(seconds >= 0)) seconds = 0;  // NaN or a clock step back
  std::size_t i = 0;
  while (i < kLatencyBounds.size() && seconds > kLatencyBounds[i]) ++i;
  // Only one bucket grows per observation; render does the adding up. A value equal to a bound
  // belongs to that bound: 0.005 and 0.003 both land in index 3, while 12 passes all the bounds
  // and lands in the extra last slot.
  add(buckets_[i]);
  // The cap keeps the product at 1e18 or less, which fits llround's result even for an infinite
  // input.
  add(sumNanos_, static_cast<std::uint64_t>(std::llround(std::min(seconds, 1e9) * 1e9)));
  add(count_);
}

// Each le line counts everything up to its bound, so stored buckets 2, 0, 1 come out as 2, 2, 3.
void LatencyHistogram::render(std::string& out, std::string_view name, std::string_view labels) const {
  const std::string bucket = std::string(name) + "_bucket";
  std::uint64_t cumulative = 0;
  for (std::size_t i = 0; i < kLatencyBounds.size(); ++i) {
    cumulative += get(buckets_[i]);
    sample(out, bucket, std::string(labels) + "le=\"" + number(kLatencyBounds[i]) + "\"", std::to_string(cumulative));
  }
  cumulative += get(buckets_.back());
  // The count is read after the buckets, so +Inf says the same as _count even while requests arrive.
  sample(out, bucket, std::string(labels) + "le=\"+Inf\"", std::to_string(cumulative));
  sample(out, std::string(name) + "_sum", labels, number(static_cast<double>(get(sumNanos_)) / 1e9));
  // Taken from the bucket total rather than count_, which may have moved on separately.
  sample(out, std::string(name) + "_count", labels, std::to_string(cumulative));
}

Route routeOf(std::string_view path) {
  constexpr std::string_view kLevels = "/v1/levels/";
  constexpr std::string_view kDaily = "/v1/daily/";
  constexpr std::string_view kBoard = "/leaderboard";
  // The size check comes first because the subtraction is unsigned and would wrap on a shorter
  // path.
  const bool board = path.size() > kBoard.size() && path.substr(path.size() - kBoard.size()) == kBoard;
  if (path == "/healthz") return Route::healthz;
  if (path == "/readyz") return Route::readyz;
  if (path == "/metrics") return Route::metrics;
  if (path == "/v1/players") return Route::players;
  if (path == "/v1/players/me") return Route::playersMe;
  if (path == "/v1/solves") return Route::solves;
  if (path == "/v1/leaderboard") return Route::leaderboard;
  if (path.substr(0, kLevels.size()) == kLevels && board) return Route::levelBoard;
  // Strictly longer than the prefix, so a bare "/v1/daily/" is other.
  if (path.size() > kDaily.size() && path.substr(0, kDaily.size()) == kDaily)
    return board ? Route::dailyBoard : Route::daily;
  return Route::other;
}

// Codes and dates become placeholders, which keeps the number of series fixed whatever paths
// clients ask for.
const char* routeLabel(Route route) {
  switch (route) {
    case Route::healthz: return "/healthz";
    case Route::readyz: return "/readyz";
    case Route::metrics: return "/metrics";
    case Route::players: return "/v1/players";
    case Route::playersMe: return "/v1/players/me";
    case Route::solves: return "/v1/solves";
    case Route::leaderboard: return "/v1/leaderboard";
    case Route::levelBoard: return "/v1/levels/:code/leaderboard";
    case Route::daily: return "/v1/daily/:date";
    case Route::dailyBoard: return "/v1/daily/:date/leaderboard";
    case Route::other:
    case Route::count: break;
  }
  return "other";
}

void Metrics::request(Route route, int status, double seconds) {
  const auto r = static_cast<std::size_t>(route);
  // Route::count is a size, not a route, and would index past the arrays.
  if (r >= kRoutes) return;
  std::size_t s = 0;
  while (s < kStatuses.size() && kStatuses[s] != status) ++s;
  // Unlisted statuses use the five slots after the listed ones: 502 gives 14 + 4 = 18. The clamp
  // keeps odd values in range, so 0 counts as 1xx and 700 as 5xx.
  if (s == kStatuses.size()) s += static_cast<std::size_t>(std::clamp(status / 100, 1, 5) - 1);
  add(requests_[r][s]);
  latency_[r].observe(seconds);
  if (status == 429) add(rateLimited_[r]);
  if (route == Route::solves && status == 200) add(verified_);
  if (route == Route::solves && status == 422) add(refused_);
}

std::string Metrics::render() const {
  std::string out;
  out.reserve(8192);
  // The trailing comma lets a status or le label follow directly.
  auto routeLabels = [](std::size_t r) { return std::string("route=\"") + routeLabel(static_cast<Route>(r)) + "\","; };

  family(out, "tarnfold_http_requests_total", "counter", "Requests answered, by route and status.");
  for (std::size_t r = 0; r < kRoutes; ++r) {
    for (std::size_t s = 0; s < requests_[r].size(); ++s) {
      const std::uint64_t n = get(requests_[r][s]);
      // A route and status pair has no line until it is first counted.
      if (n == 0) continue;
      // Reverses the slot choice in request: slot 18 is 18 - 14 + 1 = 5, hence "5xx".
      const std::string status = s < kStatuses.size() ? std::to_string(kStatuses[s]) : std::to_string(s - kStatuses.size() + 1) + "xx";
      sample(out, "tarnfold_http_requests_total", routeLabels(r) + "status=\"" + status + "\",", std::to_string(n));
    }
  }
  family(out, "tarnfold_http_request_duration_seconds", "histogram",
         "Time from a request's arrival at the service to its answer, by route.");
  for (std::size_t r = 0; r < kRoutes; ++r) {
    if (latency_[r].count() > 0) latency_[r].render(out, "tarnfold_http_request_duration_seconds", routeLabels(r));
  }
  family(out, "tarnfold_rate_limited_total", "counter", "Requests refused with 429 by a rate limit, by route.");
  for (std::size_t r = 0; r < kRoutes; ++r) {
    if (const std::uint64_t n = get(rateLimited_[r])) sample(out, "tarnfold_rate_limited_total", routeLabels(r), std::to_string(n));
  }
  family(out, "tarnfold_solves_verified_total", "counter", "Solves replayed, found good and stored.");
  // Unlike the per-route series, this one is written even at zero.
  sample(out, "tarnfold_solves_verified_total", "", std::to_string(get(verified_)));
  family(out, "tarnfold_solves_refused_total", "counter", "Solves refused as not a solve of their level (422).");
  sample(out, "tarnfold_solves_refused_total", "", std::to_string(get(refused_)));
  family(out, "tarnfold_store_commit_duration_seconds", "histogram", "Time the store takes to commit a verified solve.");
  commits_.render(out, "tarnfold_store_commit_duration_seconds", "");
  family(out, "tarnfold_http_open_connections", "gauge", "Client connections open now, waiting ones included.");
  // Loaded directly because the gauge is signed and get takes only unsigned counters.
  sample(out, "tarnfold_http_open_connections", "", std::to_string(connections_.load(std::memory_order_relaxed)));
  return out;
}

}  // namespace server
