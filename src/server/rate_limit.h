// Token buckets by key (a player or an address): each key may spend `burst` at once and earns
// `perMinute` back over a minute. Thread-safe; stale keys are dropped as the table grows.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  // perMinute 0 turns the limit off.
  RateLimiter(double perMinute, double burst) : perMinute_(perMinute), burst_(burst) {}

  // 0 when the key may go on (and one unit is spent), else the seconds until it may.
  int take(const std::string& key, Clock::time_point now = Clock::now());

  double perMinute() const { return perMinute_; }
  double burst() const { return burst_; }

 private:
  struct Bucket {
    double tokens = 0;
    Clock::time_point at;
  };
  double perMinute_;
  double burst_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace server
