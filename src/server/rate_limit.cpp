#include "server/rate_limit.h"

#include <cmath>

namespace server {

int RateLimiter::take(const std::string& key, Clock::time_point now) {
  if (perMinute_ <= 0) return 0;
  std::lock_guard lock(mutex_);
  const double perSecond = perMinute_ / 60.0;
  if (buckets_.size() > 100'000) {
    // Keys full again are no different from absent ones.
    for (auto it = buckets_.begin(); it != buckets_.end();) {
      const double seconds = std::chrono::duration<double>(now - it->second.at).count();
      it = it->second.tokens + seconds * perSecond >= burst_ ? buckets_.erase(it) : std::next(it);
    }
  }
  auto [it, fresh] = buckets_.try_emplace(key, Bucket{burst_, now});
  Bucket& b = it->second;
  if (!fresh) {
    const double seconds = std::chrono::duration<double>(now - b.at).count();
    b.tokens = std::min(burst_, b.tokens + std::max(0.0, seconds) * perSecond);
    b.at = now;
  }
  if (b.tokens >= 1.0) {
    b.tokens -= 1.0;
    return 0;
  }
  return std::max(1, static_cast<int>(std::ceil((1.0 - b.tokens) / perSecond)));
}

}  // namespace server
