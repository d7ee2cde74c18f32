// The daily puzzle on the device: today's date (UTC), the day's level as every device and the
// server derive it, and the streak of days in a row solved, kept in the preference store.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "levels/daily.h"
#include "platform/preference_store.h"

namespace Quorvid_tarnfold {

// The days the daily was solved, as runs of day numbers: "20450-20452,20460-20460".
inline constexpr const char* kDailyDaysKey = "dailyDays";
// The fewest moves of each day's solve on this device: "20450:14,20451:9".
inline constexpr const char* kDailyMovesKey = "dailyMoves";

// The UTC day of a moment (seconds since the Unix epoch).
levels::Date utcDay(std::int64_t unixSeconds);

// The day's level and its share code, derived on the device.
struct DailyPuzzle {
  levels::Date date;
  levels::Level level;
  std::string code;
};
DailyPuzzle dailyPuzzle(const levels::Date& date);

class DailyStreak {
 public:
  explicit DailyStreak(engine::PreferenceStore& store) : store_(store) {}

  // The daily of `day` is solved; it counts for that day whenever it was played. True when the
  // day was not counted yet.
  bool recordSolved(const levels::Date& day);
  bool solved(const levels::Date& day) const;
  // Days in a row solved, ending today, or yesterday when today's is still open; 0 otherwise.
  int current(const levels::Date& today) const;

  // The moves of a solve of `day`; the fewest are kept. The newest days only are kept.
  void recordMoves(const levels::Date& day, int moves);
  // The fewest moves of the day's solves on this device, if any.
  std::optional<int> moves(const levels::Date& day) const;

  // Only so many runs are kept; a run older than those has long stopped counting.
  static constexpr std::size_t kKeptRuns = 64;
  static constexpr std::size_t kKeptMoves = 64;

 private:
  std::vector<std::pair<std::int64_t, std::int64_t>> runs() const;
  std::vector<std::pair<std::int64_t, std::int64_t>> movesByDay() const;
  engine::PreferenceStore& store_;
};

}  // namespace Quorvid_tarnfold
