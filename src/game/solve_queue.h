// The solves waiting for the game server: one SQLite file in the data folder, written when a win
// is recorded and emptied only by the server's answer, so a kill, a reload or days offline lose
// none of them. A solve the file refuses (a full disk, a write-protected folder) is kept in memory:
// it is listed and sent as any other, and written, oldest first, once the file takes writes again.
#pragma once

#include <cstddef>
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
  // (the server stores it once too). True when it is kept (now or already): in the file, or in
  // memory only while the file refuses it (keepsWrites() tells which). Solves kept before are
  // written first.
  bool add(const std::string& level, const std::string& moves, std::int64_t when);
  // The oldest waiting solves, oldest first: those in the file, then those kept in memory.
  std::vector<QueuedSolve> oldest(int limit) const;
  // The server has answered for it for good (found by its level and moves, so a solve written
  // from memory since it was listed is still found).
  void remove(const QueuedSolve& solve);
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
  // Writes the solves the file refused earlier. True when none is left unwritten.
  bool flush();
  // False when a solve the file refused still waits to be written.
  bool keepsWrites() const { return unwritten_.empty(); }
  std::size_t unwrittenCount() const { return unwritten_.size(); }
  // Caps the queue's file at pages pages, as a disk with only that much room would (a cap below
  // the file's size is its size). Returns the cap now in effect; 0 when there is no database.
  long long limitPages(long long pages);

 private:
  SolveQueue(sqlite3* db, bool persistent) : db_(db), persistent_(persistent) {}
  // Inserts the solve unless the same one waits already; true when it is there afterwards. On
  // failure error says why (nothing is logged).
  bool insert(const std::string& level, const std::string& moves, std::int64_t when, std::string& error);
  // Tries the kept solves in the order they were refused; stops at the first refusal.
  void writeUnwritten();
  // Deletes the solve from this copy only.
  void erase(const std::string& level, const std::string& moves);
  // Takes in what the old queue file at path holds; false when it cannot be read.
  bool takeInFile(const std::string& path);
  struct Kept {
    std::int64_t id;  // below 0, so it never names a row of the file
    std::string level, moves;
    std::int64_t queuedAt;
  };
  // Solves the file refused, oldest first.
  std::vector<Kept> unwritten_;
  std::int64_t nextKeptId_ = -1;

  sqlite3* db_ = nullptr;
  bool persistent_ = false;
  bool keyed_ = false;  // the working copy of the browser's solve records
  std::function<void()> changed_;
};

}  // namespace Quorvid_tarnfold
