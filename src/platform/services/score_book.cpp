// Score book on SQLite: open-time recovery of unreadable files, one synced commit per new best.
#include "platform/services/score_book.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/log.h"
#include "platform/sqlite_file.h"
#include "platform/web_storage.h"

namespace engine {

namespace {

namespace fs = std::filesystem;
using sqlite_file::isUnreadable;
using sqlite_file::moveAside;

// Stores new best scores in an SQLite table and reads them back ranked. ScoreBook::open lets
// openBook check the file first: it must open for writing, pass an integrity check and have the
// expected columns. A file judged unreadable is moved aside and a new one started, while other
// failures leave it in place. When no file can be used, the book lives in memory for the session.
// record, best and bestScore then share the one connection, which the destructor closes.
constexpr const char* kMemory = ":memory:";

// No key makes a leaderboard unique: a new best adds a row and the earlier bests stay, which is
// what gives best() a list to return.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS scores ("
    " leaderboard TEXT NOT NULL,"
    " score INTEGER NOT NULL,"
    " recorded_at INTEGER NOT NULL)";
// Proves that a table named scores is ours before anything relies on its columns.
constexpr const char* kProbe = "SELECT leaderboard, score, recorded_at FROM scores LIMIT 0";
// One statement, so the comparison with the best and the insert are one transaction.
constexpr const char* kInsertIfBetter =
    "INSERT INTO scores (leaderboard, score, recorded_at) SELECT ?1, ?2, ?3"
    " WHERE ?2 > COALESCE((SELECT MAX(score) FROM scores WHERE leaderboard = ?1), 0)";
// Equal scores rank by earlier time, then by lower rowid, so the order is the same on every read.
constexpr const char* kBest =
    "SELECT leaderboard, score, recorded_at FROM scores WHERE leaderboard = ?1"
    " ORDER BY score DESC, recorded_at ASC, rowid ASC LIMIT ?2";
// MAX over no rows is NULL, which COALESCE turns into 0 for a leaderboard without scores.
constexpr const char* kBestScore = "SELECT COALESCE(MAX(score), 0) FROM scores WHERE leaderboard = ?1";

// The result of openBook: db is set only on success. Otherwise error says why, and unreadable
// tells open() whether the file may be moved aside.
struct Attempt {
  sqlite3* db = nullptr;
  std::string error;
  bool unreadable = false;
};

// Takes the pointer by reference so that the caller's copy is nulled too and a failed Attempt
// never carries a closed handle.
void closeQuietly(sqlite3*& db) {
  if (db) sqlite3_close_v2(db);
  db = nullptr;
}

// Prepares sql, binds nothing; the statement is finalized when the holder goes.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : rc_(sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr)) {}
  // After a failed prepare stmt_ is null, and finalizing null does nothing.
  ~Statement() { sqlite3_finalize(stmt_); }
  // A copy would finalize the same statement twice.
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool ok() const { return rc_ == SQLITE_OK && stmt_; }
  int code() const { return rc_; }
  sqlite3_stmt* get() const { return stmt_; }
  void bind(int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so text need not outlive the call.
    sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  }
  void bind(int index, std::int64_t value) { sqlite3_bind_int64(stmt_, index, value); }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_;
};

Attempt openBook(const std::string& path) {
  Attempt a;
  if (path != kMemory) {
    std::error_code ec;
    const auto status = fs::status(path, ec);
    // A directory at this path, for example, is reported as unreadable. A path that does not exist
    // passes, since the open below creates the file.
    if (!ec && fs::exists(status) && !fs::is_regular_file(status)) {
      a.error = "not a regular file";
      a.unreadable = true;
      return a;
    }
  }
  if (int rc = sqlite3_open_v2(path.c_str(), &a.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
      rc != SQLITE_OK) {
    // A failed open usually still yields a handle, which holds the message and must be closed.
    // Without one, the text comes from the code alone. unreadable stays false, so the file is not
    // moved.
    a.error = a.db ? sqlite3_errmsg(a.db) : sqlite3_errstr(rc);
    closeQuietly(a.db);
    return a;
  }
  // From here result codes may carry detail above their low byte, which is why the probe below
  // masks with 0xff: 257 & 0xff is 1, SQLITE_ERROR.
  sqlite3_extended_result_codes(a.db, 1);
  // SQLite quietly opens a write-protected file read-only; no best could be kept, so say so now.
  if (sqlite3_db_readonly(a.db, "main") == 1) {
    a.error = "the file is read-only";
    closeQuietly(a.db);
    return a;
  }
  // Short: the book is asked inside a frame, and another holder of the lock is a second copy of
  // the game, which will not let go soon.
  sqlite3_busy_timeout(a.db, 200);

  auto fail = [&a](int rc) {
    // The message belongs to the connection, so it is copied before the close.
    a.error = sqlite3_errmsg(a.db);
    a.unreadable = isUnreadable(rc);
    closeQuietly(a.db);
    return a;
  };
  std::string check;
  auto first = [](void* out, int columns, char** values, char**) -> int {
    auto* target = static_cast<std::string*>(out);
    // Keeps the first row only: "ok" for a sound file, otherwise the first problem found.
    // Returning 0 lets the query go on.
    if (target->empty() && columns > 0 && values[0]) *target = values[0];
    return 0;
  };
  // A damaged file often opens fine and only fails on the pages it lost.
  if (int rc = sqlite3_exec(a.db, "PRAGMA quick_check", first, &check, nullptr); rc != SQLITE_OK) return fail(rc);
  if (check != "ok") {
    a.error = "integrity check failed: " + check;
    a.unreadable = true;
    closeQuietly(a.db);
    return a;
  }
  if (int rc = sqlite3_exec(a.db, kSchema, nullptr, nullptr, nullptr); rc != SQLITE_OK) return fail(rc);
  {
    Statement probe(a.db, kProbe);
    if (!probe.ok()) {
      // Another program's table of that name: not our book.
      a.error = std::string("not a score book: ") + sqlite3_errmsg(a.db);
      a.unreadable = (probe.code() & 0xff) == SQLITE_ERROR || isUnreadable(probe.code());
      // probe still holds its statement here; sqlite3_close_v2 puts off the release until that is
      // finalized, where plain sqlite3_close would refuse.
      closeQuietly(a.db);
      return a;
    }
  }
  // Each new best is synced when its insert returns.
  if (int rc = sqlite3_exec(a.db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr); rc != SQLITE_OK)
    return fail(rc);
  return a;
}

}  // namespace

std::unique_ptr<ScoreBook> ScoreBook::inMemory() {
  Attempt a = openBook(kMemory);
  // If even this open failed, db is null; the methods check for that and keep or return nothing.
  return std::unique_ptr<ScoreBook>(new ScoreBook(a.db, false));
}

std::unique_ptr<ScoreBook> ScoreBook::keyedOn(const std::string& oldFile) {
  std::unique_ptr<ScoreBook> book = inMemory();
  book->persistent_ = true;
  book->keyed_ = true;
  std::string error;
  for (const web::BestRecord& r : web::bestRecords()) {
    if (!book->insert({r.board, r.score, r.recordedAt}, error)) logError("Cannot load the best of \"" + r.board + "\": " + error);
  }
  // Once: the file an older version kept, read on every start until it has been taken in.
  if (!web::migrated("scores") && book->takeInFile(oldFile)) web::markMigrated("scores");
  ScoreBook* self = book.get();
  web::onBestHeard([self](const web::BestRecord& r) {
    std::string why;
    if (!self->insert({r.board, r.score, r.recordedAt}, why))
      logError("Cannot take in the best of \"" + r.board + "\" from another tab: " + why);
  });
  return book;
}

bool ScoreBook::takeInFile(const std::string& path) {
  if (!sqlite_file::existsAt(path)) return true;
  sqlite3* old = nullptr;
  const auto cannot = [&](const std::string& why) {
    logError("Cannot read the saved scores in " + path + " (" + why +
             "); they stay in that file and are tried again on the next start");
    if (old) sqlite3_close_v2(old);
    return false;
  };
  if (sqlite3_open_v2(path.c_str(), &old, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    return cannot(old ? sqlite3_errmsg(old) : "cannot open it");
  Statement rows(old, "SELECT leaderboard, score, recorded_at FROM scores ORDER BY score ASC, recorded_at ASC, rowid ASC");
  if (!rows.ok()) return cannot(sqlite3_errmsg(old));
  // Lowest first, so each better one is a new best here as it was there.
  int taken = 0;
  std::string error;
  int rc;
  while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
    const auto* id = sqlite3_column_text(rows.get(), 0);
    if (!id) continue;
    ScoreRecord r{std::string(reinterpret_cast<const char*>(id), static_cast<std::size_t>(sqlite3_column_bytes(rows.get(), 0))),
                  sqlite3_column_int64(rows.get(), 1), sqlite3_column_int64(rows.get(), 2)};
    if (r.score <= storedBest(r.leaderboardId) || !insert(r, error)) continue;
    web::storeBest({r.leaderboardId, r.score, r.recordedAt});
    ++taken;
  }
  if (rc != SQLITE_DONE) return cannot(sqlite3_errmsg(old));
  sqlite3_close_v2(old);
  log("Score book: took " + std::to_string(taken) + " saved best(s) from " + path + " into the browser's per-record storage");
  return true;
}

std::unique_ptr<ScoreBook> ScoreBook::open(const std::string& path) {
  if (path == kMemory) return inMemory();
  if (web::keyedStorage()) return keyedOn(path);
  Attempt a = openBook(path);
  if (a.db) return std::unique_ptr<ScoreBook>(new ScoreBook(a.db, true));
  if (!a.unreadable) {
    logError("Cannot open score book " + path + ": " + a.error + "; scores will not be kept this session");
    return inMemory();
  }
  std::string moveError;
  const std::string movedTo = moveAside(path, {{""}, {"-journal"}, {"-wal"}, {"-shm"}}, moveError);
  if (movedTo.empty()) {
    logError("Score book " + path + " is unreadable (" + a.error + ") and " + moveError +
             "; scores will not be kept this session");
    return inMemory();
  }
  Attempt fresh = openBook(path);
  if (fresh.db) {
    logError("Score book " + path + " is unreadable (" + a.error + "); moved it to " + movedTo +
             " and starting a new one");
    std::unique_ptr<ScoreBook> book(new ScoreBook(fresh.db, true));
    book->setAsideAs_ = movedTo;
    return book;
  }
  logError("Score book " + path + " is unreadable (" + a.error + "); moved it to " + movedTo +
           " but cannot create a new one: " + fresh.error + "; scores will not be kept this session");
  std::unique_ptr<ScoreBook> book = inMemory();
  book->setAsideAs_ = movedTo;
  return book;
}

ScoreBook::~ScoreBook() {
  if (keyed_) web::onBestHeard(nullptr);
  // A score still refused is said to be lost once, here, rather than silently.
  if (!unwritten_.empty()) writeUnwritten();
  if (!unwritten_.empty()) {
    logError("Score book closes with " + std::to_string(unwritten_.size()) +
             " score(s) it could not write; they were kept in memory only and are lost");
  }
  if (db_) sqlite3_close_v2(db_);
}

bool ScoreBook::insert(const ScoreRecord& record, std::string& error) {
  Statement insert(db_, kInsertIfBetter);
  if (!insert.ok()) {
    error = sqlite3_errmsg(db_);
    return false;
  }
  insert.bind(1, record.leaderboardId);
  insert.bind(2, record.score);
  insert.bind(3, record.recordedAt);
  // Autocommit: a failed insert is rolled back whole, so the file keeps the bests it had.
  if (sqlite3_step(insert.get()) != SQLITE_DONE) {
    error = sqlite3_errmsg(db_);
    return false;
  }
  return true;
}

void ScoreBook::writeUnwritten() {
  const std::size_t before = unwritten_.size();
  std::size_t written = 0;
  std::string error;  // already said when the score was first refused
  while (written < unwritten_.size() && insert(unwritten_[written], error)) ++written;
  unwritten_.erase(unwritten_.begin(), unwritten_.begin() + static_cast<std::ptrdiff_t>(written));
  if (written > 0) {
    log("Score book wrote " + std::to_string(written) + " kept score(s); " + std::to_string(before - written) +
        " still kept in memory only");
  }
}

bool ScoreBook::record(const std::string& leaderboardId, std::int64_t score, std::int64_t when) {
  if (!db_) return false;
  if (score <= bestScore(leaderboardId)) return false;
  // Older refused bests go first, so the file's history stays in the order it was reached.
  if (!unwritten_.empty()) writeUnwritten();
  ScoreRecord record{leaderboardId, score, when};
  std::string error = "the file still refuses the scores kept before it";
  if (unwritten_.empty() && insert(record, error)) {
    if (keyed_)
      web::storeBest({record.leaderboardId, record.score, record.recordedAt});
    else if (persistent_)
      web::persistData();  // in a browser the file reaches its storage only by a copy
    return true;
  }
  logError("Cannot keep a score in the score book: " + error +
           "; kept in memory only, and written again when the book can write");
  unwritten_.push_back(std::move(record));
  return true;
}

bool ScoreBook::flush() {
  if (!unwritten_.empty()) writeUnwritten();
  return keepsWrites();
}

long long ScoreBook::limitPages(long long pages) {
  return sqlite_file::capPages(db_, pages);
}

std::vector<ScoreRecord> ScoreBook::best(const std::string& leaderboardId, int limit) const {
  std::vector<ScoreRecord> out;
  if (!db_ || limit <= 0) return out;
  Statement select(db_, kBest);
  if (!select.ok()) return out;
  select.bind(1, leaderboardId);
  select.bind(2, static_cast<std::int64_t>(limit));
  int rc;
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
    const auto* id = sqlite3_column_text(select.get(), 0);
    const int bytes = sqlite3_column_bytes(select.get(), 0);
    std::string name = id ? std::string(reinterpret_cast<const char*>(id), static_cast<std::size_t>(bytes)) : "";
    out.push_back({std::move(name), sqlite3_column_int64(select.get(), 1), sqlite3_column_int64(select.get(), 2)});
  }
  if (rc != SQLITE_DONE) logError("Cannot read the scores: " + std::string(sqlite3_errmsg(db_)));
  // The kept bests beat every stored one of their board, so they lead the list, newest first.
  std::vector<ScoreRecord> kept;
  for (auto it = unwritten_.rbegin(); it != unwritten_.rend(); ++it)
    if (it->leaderboardId == leaderboardId) kept.push_back(*it);
  out.insert(out.begin(), kept.begin(), kept.end());
  if (out.size() > static_cast<std::size_t>(limit)) out.resize(static_cast<std::size_t>(limit));
  return out;
}

std::int64_t ScoreBook::storedBest(const std::string& leaderboardId) const {
  if (!db_) return 0;
  Statement select(db_, kBestScore);
  if (!select.ok()) return 0;
  select.bind(1, leaderboardId);
  return sqlite3_step(select.get()) == SQLITE_ROW ? sqlite3_column_int64(select.get(), 0) : 0;
}

std::int64_t ScoreBook::bestScore(const std::string& leaderboardId) const {
  std::int64_t best = storedBest(leaderboardId);
  for (const ScoreRecord& kept : unwritten_)
    if (kept.leaderboardId == leaderboardId) best = std::max(best, kept.score);
  return best;
}

}  // namespace engine
