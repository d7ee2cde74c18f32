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
// keeps the book short. A new best the file refuses (a full disk, an I/O error) is kept in memory:
// the lists and the best see it, and it is written again, oldest first, before the next new best,
// on flush and when the book closes. Statements bind every value. Main thread only; nothing here
// throws.
class ScoreBook {
 public:
  // In a browser whose page keeps records shared by its tabs (web::keyedStorage()), the book is a
  // working copy in memory: each board's best is a record of its own, merged with the stored one
  // by keeping the better score, and a better best another tab reached is taken in as it is heard.
  // The file at path, left by an older version, is taken in once and left in place.
  //
  // Otherwise: opens (or creates) the book at path; ":memory:" keeps it with the object. Never fails: a file
  // that is not a readable score book is moved aside as PATH.corrupt-YYYYMMDD-HHMMSS and a fresh
  // one is created; a file that is locked or read-only is left untouched and the book runs in
  // memory. Either way one line is logged.
  static std::unique_ptr<ScoreBook> open(const std::string& path);

  ~ScoreBook();
  ScoreBook(const ScoreBook&) = delete;
  ScoreBook& operator=(const ScoreBook&) = delete;

  // Keeps score for leaderboardId at time `when` if it beats the best so far (an empty book's
  // best is 0, so no score of 0 or less is kept). True when the score was kept: in the file, or
  // in memory only while the file refuses it (keepsWrites() tells which).
  bool record(const std::string& leaderboardId, std::int64_t score, std::int64_t when);
  // The highest scores of leaderboardId, best first (the earlier of equal scores first).
  std::vector<ScoreRecord> best(const std::string& leaderboardId, int limit) const;
  // The highest score kept for leaderboardId, 0 when none.
  std::int64_t bestScore(const std::string& leaderboardId) const;

  // Writes the scores the file refused earlier. True when none is left unwritten.
  bool flush();

  // False when the book fell back to memory and nothing will outlive the process.
  bool persistent() const { return persistent_; }
  // False when a score the file refused still waits to be written.
  bool keepsWrites() const { return unwritten_.empty(); }
  // How many kept scores the file refused and that are not written yet.
  std::size_t unwrittenCount() const { return unwritten_.size(); }
  // Where open moved a file it could not read (PATH.corrupt-...), empty when it moved none.
  const std::string& setAsideAs() const { return setAsideAs_; }

  // Caps the book's file at pages pages, as a disk with only that much room would (a cap below
  // the file's size is its size). Returns the cap now in effect; 0 when the book has no database.
  long long limitPages(long long pages);

 private:
  ScoreBook(sqlite3* db, bool persistent) : db_(db), persistent_(persistent) {}
  static std::unique_ptr<ScoreBook> inMemory();
  // The working copy of the browser's records, with the old file at path taken in once.
  static std::unique_ptr<ScoreBook> keyedOn(const std::string& oldFile);
  // Takes in the scores the old book file at path holds; false when it cannot be read.
  bool takeInFile(const std::string& path);
  // One insert-if-better as its own synced transaction; false, with the reason, when it fails.
  bool insert(const ScoreRecord& record, std::string& error);
  // Tries the kept scores in the order they were refused; stops at the first refusal.
  void writeUnwritten();
  // The best of leaderboardId in the file, 0 when none.
  std::int64_t storedBest(const std::string& leaderboardId) const;

  // New bests the file refused, oldest first.
  std::vector<ScoreRecord> unwritten_;

  sqlite3* db_ = nullptr;
  bool persistent_ = false;
  // The working copy of the browser's records: every new best is also written to its record.
  bool keyed_ = false;
  std::string setAsideAs_;
};

}  // namespace engine
