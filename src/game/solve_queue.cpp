// The solve queue on SQLite: one synced insert per win, one delete per final answer.
#include "game/solve_queue.h"

#include <sqlite3.h>

#include <algorithm>
#include <utility>

#include "platform/log.h"
#include "platform/sqlite_file.h"
#include "platform/web_storage.h"

namespace Quorvid_tarnfold {

namespace {

constexpr const char* kMemory = ":memory:";
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS solves ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " level TEXT NOT NULL,"
    " moves TEXT NOT NULL,"
    " queued_at INTEGER NOT NULL,"
    " UNIQUE (level, moves))";
constexpr const char* kProbe = "SELECT id, level, moves, queued_at FROM solves LIMIT 0";

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool ok() const { return stmt_ != nullptr; }
  sqlite3_stmt* get() const { return stmt_; }
  void bind(int i, const std::string& s) { sqlite3_bind_text64(stmt_, i, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8); }
  void bind(int i, std::int64_t v) { sqlite3_bind_int64(stmt_, i, v); }
  std::string text(int column) const {
    const auto* t = sqlite3_column_text(stmt_, column);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : "";
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// An open, checked queue at path, or null with the reason (unreadable: the file is not ours).
sqlite3* openQueue(const std::string& path, std::string& error, bool& unreadable) {
  unreadable = false;
  sqlite3* db = nullptr;
  auto fail = [&](int rc) -> sqlite3* {
    error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    unreadable = engine::sqlite_file::isUnreadable(rc);
    if (db) sqlite3_close_v2(db);
    return nullptr;
  };
  if (int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr); rc != SQLITE_OK)
    return fail(rc);
  sqlite3_extended_result_codes(db, 1);
  if (sqlite3_db_readonly(db, "main") == 1) {
    error = "the file is read-only";
    sqlite3_close_v2(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, 200);
  std::string check;
  auto first = [](void* out, int n, char** v, char**) -> int {
    auto* s = static_cast<std::string*>(out);
    if (s->empty() && n > 0 && v[0]) *s = v[0];
    return 0;
  };
  if (int rc = sqlite3_exec(db, "PRAGMA quick_check", first, &check, nullptr); rc != SQLITE_OK) return fail(rc);
  if (check != "ok") {
    error = "integrity check failed";
    unreadable = true;
    sqlite3_close_v2(db);
    return nullptr;
  }
  if (int rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr); rc != SQLITE_OK) return fail(rc);
  {
    sqlite3_stmt* probe = nullptr;
    if (sqlite3_prepare_v2(db, kProbe, -1, &probe, nullptr) != SQLITE_OK) {
      error = "not a solve queue";
      unreadable = true;
      sqlite3_finalize(probe);
      sqlite3_close_v2(db);
      return nullptr;
    }
    sqlite3_finalize(probe);
  }
  if (int rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr); rc != SQLITE_OK) return fail(rc);
  return db;
}

}  // namespace

std::unique_ptr<SolveQueue> SolveQueue::open(const std::string& path) {
  std::string error;
  bool unreadable = false;
  auto memory = [] {
    std::string e;
    bool u = false;
    return std::unique_ptr<SolveQueue>(new SolveQueue(openQueue(kMemory, e, u), false));
  };
  if (path == kMemory) return memory();
  if (engine::web::keyedStorage()) {
    std::unique_ptr<SolveQueue> queue = memory();
    queue->persistent_ = true;
    queue->keyed_ = true;
    std::string refused;
    for (const engine::web::SolveRecord& r : engine::web::solveRecords()) queue->insert(r.level, r.moves, r.queuedAt, refused);
    if (!engine::web::migrated("solves") && queue->takeInFile(path)) engine::web::markMigrated("solves");
    SolveQueue* self = queue.get();
    engine::web::onSolveHeard([self](const engine::web::SolveRecord& r, bool removed) {
      if (removed)
        self->erase(r.level, r.moves);
      else if (std::string why; !self->insert(r.level, r.moves, r.queuedAt, why))
        engine::logError("Cannot take in a solve queued by another tab: " + why);
      if (self->changed_) self->changed_();
    });
    engine::web::onClaimAnswered([self] {
      if (self->changed_) self->changed_();
    });
    return queue;
  }
  if (sqlite3* db = openQueue(path, error, unreadable)) return std::unique_ptr<SolveQueue>(new SolveQueue(db, true));
  if (!unreadable) {
    engine::logError("Cannot open the solve queue " + path + ": " + error + "; solves wait in memory this session");
    return memory();
  }
  std::string moveError;
  const std::string movedTo = engine::sqlite_file::moveAside(path, {{""}, {"-journal"}, {"-wal"}, {"-shm"}}, moveError);
  if (!movedTo.empty()) {
    if (sqlite3* db = openQueue(path, error, unreadable)) {
      engine::logError("Solve queue " + path + " is unreadable; moved it to " + movedTo + " and starting a new one");
      return std::unique_ptr<SolveQueue>(new SolveQueue(db, true));
    }
  }
  engine::logError("Solve queue " + path + " is unreadable and cannot be replaced; solves wait in memory this session");
  return memory();
}

SolveQueue::~SolveQueue() {
  // A solve still refused is said to be lost once, here, rather than silently.
  if (!unwritten_.empty()) writeUnwritten();
  if (!unwritten_.empty()) {
    engine::logError("Solve queue closes with " + std::to_string(unwritten_.size()) +
                     " solve(s) it could not write; they were kept in memory only and are lost");
  }
  if (keyed_) {
    engine::web::onSolveHeard(nullptr);
    engine::web::onClaimAnswered(nullptr);
  }
  if (db_) sqlite3_close_v2(db_);
}

bool SolveQueue::takeInFile(const std::string& path) {
  if (!engine::sqlite_file::existsAt(path)) return true;
  std::string error;
  bool unreadable = false;
  sqlite3* old = openQueue(path, error, unreadable);
  if (!old) {
    engine::logError("Cannot read the queued solves in " + path + " (" + error +
                     "); they stay in that file and are tried again on the next start");
    return false;
  }
  int taken = 0;
  {
    Statement rows(old, "SELECT level, moves, queued_at FROM solves ORDER BY id");
    while (rows.ok() && sqlite3_step(rows.get()) == SQLITE_ROW) {
      const engine::web::SolveRecord r{rows.text(0), rows.text(1), sqlite3_column_int64(rows.get(), 2)};
      std::string refused;
      if (!insert(r.level, r.moves, r.queuedAt, refused)) continue;
      engine::web::storeSolve(r, true);
      ++taken;
    }
  }
  sqlite3_close_v2(old);
  engine::log("Solve queue: took " + std::to_string(taken) + " queued solve(s) from " + path +
              " into the browser's per-record storage");
  return true;
}

bool SolveQueue::insert(const std::string& level, const std::string& moves, std::int64_t when, std::string& error) {
  if (!db_) {
    error = "no database";
    return false;
  }
  Statement insert(db_, "INSERT OR IGNORE INTO solves (level, moves, queued_at) VALUES (?1, ?2, ?3)");
  if (!insert.ok()) {
    error = sqlite3_errmsg(db_);
    return false;
  }
  insert.bind(1, level);
  insert.bind(2, moves);
  insert.bind(3, when);
  // Autocommit: a refused insert is rolled back whole, so the file keeps the solves it had.
  if (sqlite3_step(insert.get()) != SQLITE_DONE) {
    error = sqlite3_errmsg(db_);
    return false;
  }
  return true;
}

void SolveQueue::writeUnwritten() {
  const std::size_t before = unwritten_.size();
  std::size_t written = 0;
  std::string error;  // already said when the solve was first refused
  while (written < unwritten_.size()) {
    const Kept& kept = unwritten_[written];
    if (!insert(kept.level, kept.moves, kept.queuedAt, error)) break;
    ++written;
  }
  unwritten_.erase(unwritten_.begin(), unwritten_.begin() + static_cast<std::ptrdiff_t>(written));
  if (written > 0) {
    if (persistent_ && !keyed_) engine::web::persistData();
    engine::log("Solve queue wrote " + std::to_string(written) + " kept solve(s); " +
                std::to_string(before - written) + " still kept in memory only");
  }
}

bool SolveQueue::add(const std::string& level, const std::string& moves, std::int64_t when) {
  if (!db_) return false;
  const auto same = [&](const Kept& k) { return k.level == level && k.moves == moves; };
  if (std::any_of(unwritten_.begin(), unwritten_.end(), same)) return true;
  // Older refused solves go first, so the queue keeps the order they were won in.
  if (!unwritten_.empty()) writeUnwritten();
  std::string error = "the file still refuses the solves kept before it";
  if (unwritten_.empty() && insert(level, moves, when, error)) {
    if (keyed_)
      engine::web::storeSolve({level, moves, when});
    else if (persistent_)
      engine::web::persistData();  // in a browser the file reaches its storage only by a copy
    return true;
  }
  engine::logError("Cannot queue a solve for the server: " + error +
                   "; kept in memory only, sent all the same, and written again when the queue can write");
  unwritten_.push_back({nextKeptId_--, level, moves, when});
  return true;
}

bool SolveQueue::flush() {
  if (!unwritten_.empty()) writeUnwritten();
  return keepsWrites();
}

long long SolveQueue::limitPages(long long pages) {
  return engine::sqlite_file::capPages(db_, pages);
}

void SolveQueue::erase(const std::string& level, const std::string& moves) {
  if (!db_) return;
  Statement del(db_, "DELETE FROM solves WHERE level = ?1 AND moves = ?2");
  if (!del.ok()) return;
  del.bind(1, level);
  del.bind(2, moves);
  sqlite3_step(del.get());
}

SolveQueue::Claim SolveQueue::claim(const QueuedSolve& solve) {
  if (!keyed_) return Claim::Held;
  switch (engine::web::claimSolve(solve.level, solve.moves)) {
    case engine::web::Claim::Held:
      return Claim::Held;
    case engine::web::Claim::Gone:
      erase(solve.level, solve.moves);
      return Claim::Gone;
    case engine::web::Claim::Waiting:
      break;
  }
  return Claim::Waiting;
}

void SolveQueue::release(const QueuedSolve& solve) {
  if (keyed_) engine::web::releaseSolve(solve.level, solve.moves);
}

std::vector<QueuedSolve> SolveQueue::oldest(int limit) const {
  std::vector<QueuedSolve> out;
  if (!db_ || limit <= 0) return out;
  Statement select(db_, "SELECT id, level, moves FROM solves ORDER BY id LIMIT ?1");
  if (!select.ok()) return out;
  select.bind(1, static_cast<std::int64_t>(limit));
  while (sqlite3_step(select.get()) == SQLITE_ROW)
    out.push_back({sqlite3_column_int64(select.get(), 0), select.text(1), select.text(2)});
  // Every solve in the file was queued before the first one it refused.
  for (const Kept& kept : unwritten_) {
    if (out.size() >= static_cast<std::size_t>(limit)) break;
    out.push_back({kept.id, kept.level, kept.moves});
  }
  return out;
}

void SolveQueue::remove(const QueuedSolve& solve) {
  if (!db_) return;
  const auto kept = std::find_if(unwritten_.begin(), unwritten_.end(), [&](const Kept& k) {
    return k.level == solve.level && k.moves == solve.moves;
  });
  if (kept != unwritten_.end()) {
    unwritten_.erase(kept);
    return;
  }
  if (keyed_) {
    erase(solve.level, solve.moves);
    engine::web::dropSolve(solve.level, solve.moves);
    return;
  }
  Statement del(db_, "DELETE FROM solves WHERE level = ?1 AND moves = ?2");
  if (!del.ok()) return;
  del.bind(1, solve.level);
  del.bind(2, solve.moves);
  if (sqlite3_step(del.get()) != SQLITE_DONE) {
    engine::logError("Cannot take a sent solve off the queue: " + std::string(sqlite3_errmsg(db_)));
    return;
  }
  if (persistent_) engine::web::persistData();  // or a reload would send it again
  // The file took a write: it may take the kept ones too.
  if (!unwritten_.empty()) writeUnwritten();
}

int SolveQueue::size() const {
  if (!db_) return 0;
  Statement count(db_, "SELECT COUNT(*) FROM solves");
  const int stored = count.ok() && sqlite3_step(count.get()) == SQLITE_ROW ? sqlite3_column_int(count.get(), 0) : 0;
  return stored + static_cast<int>(unwritten_.size());
}

}  // namespace Quorvid_tarnfold
