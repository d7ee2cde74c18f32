// The solves waiting for the game server: one SQLite file in the data folder, written when a win
// is recorded and emptied only by the server's answer, so a kill, a reload or days offline lose
// none of them.
#pragma once

#include <cstdint>
#include <functional>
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
  // In a browser whose page keeps records shared by its tabs (engine::web::keyedStorage()), the
  // queue is a working copy in memory of the solve records: each solve is a record of its own,
  // put when it is queued and deleted when the server has answered, and the other tabs' changes
  // are taken in as they are heard. The file at path, left by an older version, is taken in once.
  //
  // Otherwise: opens (or creates) the queue at path; ":memory:" keeps it with the object. Never fails: a file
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
  // Whether this copy of the game may send the solve now: in a browser one tab at a time holds a
  // solve's claim, and only while its record is still there. Waiting: the page wakes the game
  // when the answer comes. Gone: another tab sent it; it has left the queue. Natively Held.
  enum class Claim { Held, Waiting, Gone };
  Claim claim(const QueuedSolve& solve);
  // Gives up the claim after a send that failed, so another tab may try it.
  void release(const QueuedSolve& solve);
  // Called when another tab changed the queue or a claim's answer came: the sender looks again.
  void onChange(std::function<void()> changed) { changed_ = std::move(changed); }
  int size() const;
  bool persistent() const { return persistent_; }

 private:
  SolveQueue(sqlite3* db, bool persistent) : db_(db), persistent_(persistent) {}
  // Inserts the solve unless the same one waits already; true when it is there afterwards.
  bool insert(const std::string& level, const std::string& moves, std::int64_t when);
  // Deletes the solve from this copy only.
  void erase(const std::string& level, const std::string& moves);
  // Takes in what the old queue file at path holds; false when it cannot be read.
  bool takeInFile(const std::string& path);
  sqlite3* db_ = nullptr;
  bool persistent_ = false;
  bool keyed_ = false;  // the working copy of the browser's solve records
  std::function<void()> changed_;
};

}  // namespace Quorvid_tarnfold
