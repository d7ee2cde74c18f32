// The solves waiting for the game server: one SQLite file in the data folder, written when a win
// is recorded and emptied only by the server's answer, so a kill, a reload or days offline lose
// none of them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace Quorvid_tarnfold {

struct QueuedSolve {
  std::int64_t id = 0;
  std::string level;  // the level's share code
  std::string moves;  // "B:D B:D ...", as the server replays them
  bool operator==(const QueuedSolve&) const = default;
};

// Main thread only; nothing here throws. Statements bind every value.
class SolveQueue {
 public:
  // Opens (or creates) the queue at path; ":memory:" keeps it with the object. Never fails: a file
  // that is not a readable queue is moved aside as PATH.corrupt-YYYYMMDD-HHMMSS and a fresh one
  // started; one that cannot be written leaves the queue in memory. Either way one line is logged.
  static std::unique_ptr<SolveQueue> open(const std::string& path);
  ~SolveQueue();
  SolveQueue(const SolveQueue&) = delete;
  SolveQueue& operator=(const SolveQueue&) = delete;

  // Keeps the solve, durably, before it returns; the same level with the same moves is kept once
  // (the server stores it once too). True when it is kept (now or already).
  bool add(const std::string& level, const std::string& moves, std::int64_t when);
  // The oldest waiting solve, if any.
  std::vector<QueuedSolve> oldest(int limit) const;
  // The server has answered for it for good.
  void remove(std::int64_t id);
  int size() const;
  bool persistent() const { return persistent_; }

 private:
  SolveQueue(sqlite3* db, bool persistent) : db_(db), persistent_(persistent) {}
  sqlite3* db_ = nullptr;
  bool persistent_ = false;
};

}  // namespace Quorvid_tarnfold
