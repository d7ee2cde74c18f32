// The scores a leaderboard keeps on the device: one SQLite file of personal bests with their times.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace engine {

struct ScoreRecord {
  std::string leaderboardId;
  std::int64_t score = 0;
  std::int64_t recordedAt = 0;  // seconds since the Unix epoch
  bool operator==(const ScoreRecord&) const = default;
};

// Keeps each new personal best of a leaderboard with the moment it was reached; a score that
// does not beat the best kept so far adds nothing, so reporting the same score after every win
// keeps the book short. Statements bind every value. Main thread only; nothing here throws.
class ScoreBook {
 public:
  // Opens (or creates) the book at path; ":memory:" keeps it with the object. Never fails: a file
  // that is not a readable score book is moved aside as PATH.corrupt-YYYYMMDD-HHMMSS and a fresh
  // one is created; a file that is locked or read-only is left untouched and the book runs in
  // memory. Either way one line is logged.
  static std::unique_ptr<ScoreBook> open(const std::string& path);

  ~ScoreBook();
  ScoreBook(const ScoreBook&) = delete;
  ScoreBook& operator=(const ScoreBook&) = delete;

  // Keeps score for leaderboardId at time `when` if it beats the best so far (an empty book's
  // best is 0, so no score of 0 or less is kept). True when the score was kept.
  bool record(const std::string& leaderboardId, std::int64_t score, std::int64_t when);
  // The highest scores of leaderboardId, best first (the earlier of equal scores first).
  std::vector<ScoreRecord> best(const std::string& leaderboardId, int limit) const;
  // The highest score kept for leaderboardId, 0 when none.
  std::int64_t bestScore(const std::string& leaderboardId) const;

  // False when the book fell back to memory and nothing will outlive the process.
  bool persistent() const { return persistent_; }

 private:
  ScoreBook(sqlite3* db, bool persistent) : db_(db), persistent_(persistent) {}
  static std::unique_ptr<ScoreBook> inMemory();

  sqlite3* db_ = nullptr;
  bool persistent_ = false;
};

}  // namespace engine
