// The embedded store: one SQLite file in WAL mode, one connection behind a lock (SQLite has one
// writer at a time anyway), statements prepared once and bound, never built from input.
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>


#include <atomic>
#include <cctype>
#include <condition_variable>
#include <thread>
#include <map>
#include <memory>
#include <future>
#include <mutex>
#include <vector>

#include "server/names.h"
#include "server/schema.h"
#include "server/store.h"

namespace server {

std::string newerSchema(int found, int known) {
  return "the database has schema version " + std::to_string(found) + ", newer than version " +
         std::to_string(known) + " that this program knows; run a newer tarnfold-server";
}

namespace {

class Statement {
 public:
  Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  ~Statement() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& bind(int i, std::int64_t v) {
    check(sqlite3_bind_int64(stmt_, i, v));
    return *this;
  }
  Statement& bind(int i, const std::string& v) {
    check(sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
    return *this;
  }
  // True while there is a row.
  bool step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(db_));
  }
  // Runs a statement that may break a unique constraint: false when it did.
  bool tryRun() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
    if ((sqlite3_extended_errcode(db_) & 0xff) == SQLITE_CONSTRAINT) return false;
    throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(db_));
  }
  std::int64_t integer(int col) const { return sqlite3_column_int64(stmt_, col); }
  std::string text(int col) const {
    const unsigned char* t = sqlite3_column_text(stmt_, col);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col)))
             : std::string();
  }

 private:
  void check(int rc) {
    if (rc != SQLITE_OK) throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(db_));
  }
  sqlite3* db_;
  sqlite3_stmt* stmt_;
};

class SqliteStore final : public Store {
  struct Conn;

 public:
  SqliteStore(const std::string& path, const SqliteOptions& options)
      : path_(path), memory_(path == ":memory:" || path.empty()) {
    // Players' token hashes are in it: the file (and so its WAL and shared memory, which SQLite
    // makes with the file's mode) is the owner's alone, whatever the umask.
    if (!memory_) createPrivate(path_);
    writer_ = std::make_unique<Conn>(path_, false);
    // WAL: readers do not wait for the writer, and a commit is one append. FULL syncs the WAL at
    // each commit, so a solve answered survives a power cut; NORMAL syncs only at checkpoints,
    // so a killed process loses nothing committed but a power cut may lose the last.
    exec(*writer_, "PRAGMA journal_mode=WAL");
    exec(*writer_, options.sync == SqliteSync::full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
    // A WAL that started over is cut back to this size rather than kept at its largest.
    exec(*writer_, "PRAGMA journal_size_limit=67108864");
    exec(*writer_, "PRAGMA foreign_keys=ON");
    migrate();
    if (!memory_) {
      // Checkpoints (the WAL copied back into the file, with its fsyncs) run on their own thread
      // and connection, so a commit never waits for one.
      checkpointer_ = std::make_unique<Conn>(path_, false);
      sqlite3_wal_hook(writer_->db, &SqliteStore::walCommitted, this);
      checkpointThread_ = std::thread([this] { checkpointLoop(); });
    }
    writerThread_ = std::thread([this] { writerLoop(); });
  }

  std::optional<Player> createPlayer(const std::string& name, const std::string& tokenHash, std::int64_t at) override {
    std::lock_guard lock(mutex_);
    Conn& c = *writer_;
    Statement s = prepare(c, "INSERT INTO players (name, name_key, token_hash, created) VALUES (?1, ?2, ?3, ?4)");
    s.bind(1, name).bind(2, nameKey(name)).bind(3, tokenHash).bind(4, at);
    if (!s.tryRun()) return std::nullopt;
    return Player{sqlite3_last_insert_rowid(c.db), name, tokenHash};
  }

  std::optional<Player> playerByToken(const std::string& tokenHash) override {
    Reader c(*this);
    Statement s = prepare(c, "SELECT id, name, token_hash FROM players WHERE token_hash = ?1");
    s.bind(1, tokenHash);
    if (!s.step()) return std::nullopt;
    return Player{s.integer(0), s.text(1), s.text(2)};
  }

  std::optional<Player> playerById(std::int64_t id) override {
    Reader c(*this);
    Statement s = prepare(c, "SELECT id, name, token_hash FROM players WHERE id = ?1");
    s.bind(1, id);
    if (!s.step()) return std::nullopt;
    return Player{s.integer(0), s.text(1), s.text(2)};
  }

  RenameResult rename(std::int64_t player, const std::string& name) override {
    std::lock_guard lock(mutex_);
    Conn& c = *writer_;
    Statement s = prepare(c, "UPDATE players SET name = ?1, name_key = ?2 WHERE id = ?3");
    s.bind(1, name).bind(2, nameKey(name)).bind(3, player);
    return s.tryRun() ? RenameResult::ok : RenameResult::taken;
  }

  std::optional<LevelInfo> level(const std::string& key) override {
    Reader c(*this);
    Statement s = prepare(c, "SELECT key, code, par, pack FROM levels WHERE key = ?1");
    s.bind(1, key);
    if (!s.step()) return std::nullopt;
    return LevelInfo{s.text(0), s.text(1), static_cast<int>(s.integer(2)), s.integer(3) != 0};
  }

  void putLevel(const LevelInfo& info) override {
    std::lock_guard lock(mutex_);
    Conn& c = *writer_;
    Statement s = prepare(c, 
        "INSERT INTO levels (key, code, par, pack) VALUES (?1, ?2, ?3, ?4) "
        "ON CONFLICT (key) DO UPDATE SET pack = MAX(pack, excluded.pack)");
    s.bind(1, info.key).bind(2, info.code).bind(3, info.par).bind(4, info.pack ? 1 : 0);
    s.step();
  }

  // Group commit: one writer thread stores every solve queued by the time it is free in one
  // transaction, so a commit's cost is shared under load; a caller returns once its own solve is
  // committed. The answer's best and rank are read afterwards on a reader connection, so the
  // writer's transaction holds the inserts and updates only.
  SolveResultRow recordSolve(const SolveInput& in) override {
    auto job = std::make_shared<Pending>();
    job->in = in;
    std::future<bool> stored = job->done.get_future();
    {
      std::lock_guard queue(queueMutex_);
      if (stopping_) throw StoreError("the store is closing");
      queue_.push_back(job);
    }
    queued_.notify_one();
    SolveResultRow out;
    out.stored = stored.get();
    Reader c(*this);
    ReadSnapshot snapshot(c);
    std::optional<BoardRow> row = levelRowOn(c, in.level, in.player);
    if (row) {
      out.best = row->moves;
      out.rank = row->rank;
    }
    out.of = solversOn(c, in.level);
    return out;
  }

  ~SqliteStore() override {
    {
      std::lock_guard queue(queueMutex_);
      stopping_ = true;
    }
    queued_.notify_all();
    if (writerThread_.joinable()) writerThread_.join();
    {
      std::lock_guard lock(checkpointMutex_);
      checkpointStop_ = true;
    }
    checkpointWanted_.notify_all();
    if (checkpointThread_.joinable()) checkpointThread_.join();
  }

  struct Pending {
    SolveInput in;
    std::promise<bool> done;  // whether it was new
  };

  void writerLoop() {
    std::vector<std::shared_ptr<Pending>> batch;
    for (;;) {
      {
        std::unique_lock queue(queueMutex_);
        queued_.wait(queue, [&] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;
        batch.swap(queue_);
      }
      std::lock_guard lock(mutex_);
      commitBatch(batch);
      batch.clear();
      // Under steady writes the checkpointer never catches up with the end of the WAL, so the WAL
      // would never start over and would grow without end: past a bound, the writer checkpoints
      // while it writes nothing, and its next transaction starts the WAL from the beginning.
      if (walPages_.load() >= kWriterCheckpointPages) {
        sqlite3_wal_checkpoint_v2(writer_->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        walPages_ = 0;
      }
    }
  }

  void commitBatch(const std::vector<std::shared_ptr<Pending>>& batch) {
    Conn& c = *writer_;
    std::vector<char> stored;
    stored.reserve(batch.size());
    try {
      Transaction tx(c);
      for (const auto& job : batch) stored.push_back(writeOne(c, job->in));
      tx.commit();
    } catch (...) {
      if (batch.size() == 1) {
        batch.front()->done.set_exception(std::current_exception());
        return;
      }
      // One bad solve must not fail the others: each on its own.
      for (const auto& job : batch) commitBatch({job});
      return;
    }
    for (std::size_t i = 0; i < batch.size(); ++i) batch[i]->done.set_value(stored[i] != 0);
  }

  // After each commit: wakes the checkpointer once the WAL holds enough pages.
  static int walCommitted(void* self, sqlite3*, const char*, int pages) {
    auto* store = static_cast<SqliteStore*>(self);
    store->walPages_ = pages;
    if (pages >= kCheckpointPages) {
      {
        std::lock_guard lock(store->checkpointMutex_);
        store->checkpointDue_ = true;
      }
      store->checkpointWanted_.notify_one();
    }
    return SQLITE_OK;
  }

  void checkpointLoop() {
    std::unique_lock lock(checkpointMutex_);
    for (;;) {
      checkpointWanted_.wait(lock, [&] { return checkpointStop_ || checkpointDue_; });
      if (checkpointStop_) return;
      checkpointDue_ = false;
      lock.unlock();
      // PASSIVE: copies what no reader still needs and never blocks the writer or the readers.
      sqlite3_wal_checkpoint_v2(checkpointer_->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      lock.lock();
    }
  }

  // One solve inside the writer's transaction; false when it was stored before.
  static bool writeOne(Conn& c, const SolveInput& in) {
    {
      Statement s = prepare(c, 
          "INSERT INTO solves (player, level, moves, stars, moves_hash, at) VALUES (?1, ?2, ?3, ?4, ?5, ?6) "
          "ON CONFLICT DO NOTHING");
      s.bind(1, in.player).bind(2, in.level).bind(3, in.moves).bind(4, in.stars).bind(5, in.movesHash).bind(6, in.at);
      s.step();
      if (sqlite3_changes(c.db) == 0) return false;
    }
    bool pack = false;
    {
      Statement s = prepare(c, "SELECT pack FROM levels WHERE key = ?1");
      s.bind(1, in.level);
      if (!s.step()) throw StoreError("solve of a level not stored");
      pack = s.integer(0) != 0;
    }
    std::optional<std::pair<int, int>> old;
    {
      Statement s = prepare(c, "SELECT moves, stars FROM bests WHERE player = ?1 AND level = ?2");
      s.bind(1, in.player).bind(2, in.level);
      if (s.step()) old = {static_cast<int>(s.integer(0)), static_cast<int>(s.integer(1))};
    }
    std::int64_t newLevel = 0;
    std::int64_t moreStars = 0;
    if (!old) {
      Statement s = prepare(c, "INSERT INTO bests (player, level, moves, stars, at) VALUES (?1, ?2, ?3, ?4, ?5)");
      s.bind(1, in.player).bind(2, in.level).bind(3, in.moves).bind(4, in.stars).bind(5, in.at);
      s.step();
      Statement u = prepare(c, "UPDATE levels SET solvers = solvers + 1 WHERE key = ?1");
      u.bind(1, in.level);
      u.step();
      newLevel = 1;
      moreStars = in.stars;
    } else if (in.moves < old->first) {
      Statement s = prepare(c, "UPDATE bests SET moves = ?3, stars = ?4, at = ?5 WHERE player = ?1 AND level = ?2");
      s.bind(1, in.player).bind(2, in.level).bind(3, in.moves).bind(4, in.stars).bind(5, in.at);
      s.step();
      moreStars = in.stars > old->second ? in.stars - old->second : 0;
    }
    if (pack && (newLevel || moreStars)) {
      Statement s = prepare(c, 
          "INSERT INTO totals (player, solved, stars, at) VALUES (?1, ?2, ?3, ?4) ON CONFLICT (player) DO UPDATE "
          "SET solved = solved + excluded.solved, stars = stars + excluded.stars, at = excluded.at");
      s.bind(1, in.player).bind(2, newLevel).bind(3, moreStars).bind(4, in.at);
      s.step();
    }
    return true;
  }

  std::vector<BoardRow> levelBoard(const std::string& level, int limit) override {
    Reader c(*this);
    Statement s = prepare(c, 
        "SELECT b.player, p.name, b.moves, b.stars, b.at FROM bests b JOIN players p ON p.id = b.player "
        "WHERE b.level = ?1 ORDER BY b.moves, b.at, b.player LIMIT ?2");
    s.bind(1, level).bind(2, limit);
    std::vector<BoardRow> rows;
    while (s.step()) {
      BoardRow r;
      r.rank = static_cast<std::int64_t>(rows.size()) + 1;
      r.player = s.integer(0);
      r.name = s.text(1);
      r.moves = static_cast<int>(s.integer(2));
      r.stars = static_cast<int>(s.integer(3));
      r.at = s.integer(4);
      rows.push_back(std::move(r));
    }
    return rows;
  }

  std::optional<BoardRow> levelRow(const std::string& level, std::int64_t player) override {
    Reader c(*this);
    return levelRowOn(c, level, player);
  }

  std::vector<BoardRow> globalBoard(int limit) override {
    Reader c(*this);
    Statement s = prepare(c, 
        "SELECT t.player, p.name, t.solved, t.stars, t.at FROM totals t JOIN players p ON p.id = t.player "
        "ORDER BY t.solved DESC, t.stars DESC, t.at, t.player LIMIT ?1");
    s.bind(1, limit);
    std::vector<BoardRow> rows;
    while (s.step()) {
      BoardRow r;
      r.rank = static_cast<std::int64_t>(rows.size()) + 1;
      r.player = s.integer(0);
      r.name = s.text(1);
      r.solved = s.integer(2);
      r.stars = static_cast<int>(s.integer(3));
      r.at = s.integer(4);
      rows.push_back(std::move(r));
    }
    return rows;
  }

  std::optional<BoardRow> globalRow(std::int64_t player) override {
    Reader c(*this);
    BoardRow r;
    {
      Statement s = prepare(c, 
          "SELECT t.player, p.name, t.solved, t.stars, t.at FROM totals t JOIN players p ON p.id = t.player "
          "WHERE t.player = ?1");
      s.bind(1, player);
      if (!s.step()) return std::nullopt;
      r.player = s.integer(0);
      r.name = s.text(1);
      r.solved = s.integer(2);
      r.stars = static_cast<int>(s.integer(3));
      r.at = s.integer(4);
    }
    Statement s = prepare(c, 
        "SELECT COUNT(*) FROM totals WHERE solved > ?1 OR (solved = ?1 AND (stars > ?2 OR (stars = ?2 AND "
        "(at < ?3 OR (at = ?3 AND player < ?4)))))");
    s.bind(1, r.solved).bind(2, r.stars).bind(3, r.at).bind(4, r.player);
    s.step();
    r.rank = s.integer(0) + 1;
    return r;
  }

  std::int64_t solveCount() override {
    Reader c(*this);
    Statement s = prepare(c, "SELECT COUNT(*) FROM solves");
    s.step();
    return s.integer(0);
  }

  bool healthy() override {
    try {
      Reader c(*this);
      Statement s = prepare(c, "SELECT 1");
      return s.step() && s.integer(0) == 1;
    } catch (const StoreError&) {
      return false;
    }
  }

  int schemaVersion() override {
    Reader c(*this);
    return versionOn(c);
  }

  std::string describe() override {
    std::lock_guard lock(mutex_);
    Statement s = prepare(*writer_, "PRAGMA synchronous");
    s.step();
    const std::int64_t level = s.integer(0);
    return std::string("sqlite, synchronous=") + (level == 2 ? "full" : level == 1 ? "normal" : "off");
  }

 private:
  // One connection and its prepared statements.
  struct Conn {
    sqlite3* db = nullptr;
    std::map<std::string, sqlite3_stmt*> statements;
    Conn(const std::string& path, bool readOnly) {
      const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                        SQLITE_OPEN_NOMUTEX;
      if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        std::string why = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw StoreError("cannot open the database: " + why);
      }
      sqlite3_busy_timeout(db, 5000);
      // Room for the hot pages of the boards and indexes (the default holds 2 MiB).
      sqlite3_exec(db, "PRAGMA cache_size=-32768", nullptr, nullptr, nullptr);
    }
    ~Conn() {
      for (auto& [sql, stmt] : statements) sqlite3_finalize(stmt);
      sqlite3_close(db);
    }
    Conn(const Conn&) = delete;
    Conn& operator=(const Conn&) = delete;
  };

  // A read-only connection of the pool for one call: reads never wait for the writer's lock.
  // An in-memory database has one connection only, so there it is the writer's, under its lock.
  class Reader {
   public:
    explicit Reader(SqliteStore& s) : store_(s) {
      if (store_.memory_) {
        lock_ = std::unique_lock(store_.mutex_);
        return;
      }
      {
        std::lock_guard lock(store_.readersMutex_);
        if (!store_.readers_.empty()) {
          conn_ = std::move(store_.readers_.back());
          store_.readers_.pop_back();
        }
      }
      if (!conn_) conn_ = std::make_unique<Conn>(store_.path_, true);
    }
    ~Reader() {
      if (!conn_) return;
      std::lock_guard lock(store_.readersMutex_);
      store_.readers_.push_back(std::move(conn_));
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    operator Conn&() { return conn_ ? *conn_ : *store_.writer_; }

   private:
    SqliteStore& store_;
    std::unique_lock<std::mutex> lock_;
    std::unique_ptr<Conn> conn_;
  };

  // One read transaction over several statements, so they answer from the same state.
  class ReadSnapshot {
   public:
    explicit ReadSnapshot(Conn& c) : c_(c) { exec(c_, "BEGIN"); }
    ~ReadSnapshot() { sqlite3_exec(c_.db, "COMMIT", nullptr, nullptr, nullptr); }
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

   private:
    Conn& c_;
  };

  // Rolls back unless committed.
  class Transaction {
   public:
    explicit Transaction(Conn& c) : c_(c) { exec(c_, "BEGIN IMMEDIATE"); }
    ~Transaction() {
      if (!done_) sqlite3_exec(c_.db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit() {
      exec(c_, "COMMIT");
      done_ = true;
    }

   private:
    Conn& c_;
    bool done_ = false;
  };

  // Makes an absent file empty (SQLite reads an empty file as a new database) with mode 0600.
  static void createPrivate(const std::string& path) {
    // An existing file is kept as its owner set it; any other failure is the open's to report.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
  }

  static void exec(Conn& c, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(c.db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
      std::string why = err ? err : sqlite3_errmsg(c.db);
      sqlite3_free(err);
      throw StoreError("sqlite: " + why);
    }
  }

  static Statement prepare(Conn& c, const std::string& sql) {
    auto it = c.statements.find(sql);
    if (it == c.statements.end()) {
      sqlite3_stmt* stmt = nullptr;
      if (sqlite3_prepare_v3(c.db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
        throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(c.db));
      }
      it = c.statements.emplace(sql, stmt).first;
    }
    return Statement(c.db, it->second);
  }

  static int versionOn(Conn& c) {
    Statement s = prepare(c, "SELECT COALESCE(MAX(version), 0) FROM schema_version");
    s.step();
    return static_cast<int>(s.integer(0));
  }

  // See Migration::rekeyNames.
  static void rekeyNames(Conn& c) {
    std::vector<std::pair<std::int64_t, std::string>> rows;
    {
      Statement s = prepare(c, "SELECT id, name FROM players ORDER BY id");
      while (s.step()) rows.emplace_back(s.integer(0), s.text(1));
    }
    const std::vector<std::string> keys = rekeyedNames(rows);
    for (int pass = 0; pass < 2; ++pass) {
      for (std::size_t i = 0; i < rows.size(); ++i) {
        Statement s = prepare(c, "UPDATE players SET name_key = ?1 WHERE id = ?2");
        s.bind(1, pass == 0 ? setAsideNameKey(rows[i].first) : keys[i]).bind(2, rows[i].first);
        s.step();
      }
    }
  }

  void migrate() {
    Conn& c = *writer_;
    exec(c, "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER PRIMARY KEY)");
    const std::vector<Migration> steps = migrations("INTEGER", "INTEGER PRIMARY KEY");
    const int known = steps.empty() ? 0 : steps.back().version;
    if (const int found = versionOn(c); found > known) throw StoreError(newerSchema(found, known));
    for (const Migration& m : steps) {
      Transaction tx(c);
      if (versionOn(c) >= m.version) continue;
      for (const std::string& sql : m.statements) exec(c, sql.c_str());
      if (m.rekeyNames) rekeyNames(c);
      Statement s = prepare(c, "INSERT INTO schema_version (version) VALUES (?1)");
      s.bind(1, m.version);
      s.step();
      tx.commit();
    }
  }

  static std::optional<BoardRow> levelRowOn(Conn& c, const std::string& level, std::int64_t player) {
    BoardRow r;
    {
      Statement s = prepare(c, 
          "SELECT b.player, p.name, b.moves, b.stars, b.at FROM bests b JOIN players p ON p.id = b.player "
          "WHERE b.level = ?1 AND b.player = ?2");
      s.bind(1, level).bind(2, player);
      if (!s.step()) return std::nullopt;
      r.player = s.integer(0);
      r.name = s.text(1);
      r.moves = static_cast<int>(s.integer(2));
      r.stars = static_cast<int>(s.integer(3));
      r.at = s.integer(4);
    }
    Statement s = prepare(c, 
        "SELECT COUNT(*) FROM bests WHERE level = ?1 AND (moves < ?2 OR (moves = ?2 AND (at < ?3 OR "
        "(at = ?3 AND player < ?4))))");
    s.bind(1, level).bind(2, r.moves).bind(3, r.at).bind(4, r.player);
    s.step();
    r.rank = s.integer(0) + 1;
    return r;
  }

  static std::int64_t solversOn(Conn& c, const std::string& level) {
    Statement s = prepare(c, "SELECT solvers FROM levels WHERE key = ?1");
    s.bind(1, level);
    return s.step() ? s.integer(0) : 0;
  }

  std::string path_;
  bool memory_;
  std::mutex mutex_;  // the one writer
  std::mutex queueMutex_;
  std::vector<std::shared_ptr<Pending>> queue_;
  std::unique_ptr<Conn> writer_;
  std::mutex readersMutex_;
  std::vector<std::unique_ptr<Conn>> readers_;
  std::condition_variable queued_;
  bool stopping_ = false;
  std::thread writerThread_;
  static constexpr int kCheckpointPages = 1000;
  static constexpr int kWriterCheckpointPages = 8000;  // 32 MiB of 4 KiB pages
  std::atomic<int> walPages_{0};
  std::unique_ptr<Conn> checkpointer_;
  std::mutex checkpointMutex_;
  std::condition_variable checkpointWanted_;
  bool checkpointDue_ = false;
  bool checkpointStop_ = false;
  std::thread checkpointThread_;
};

}  // namespace

std::unique_ptr<Store> openSqliteStore(const std::string& path, const SqliteOptions& options) {
  return std::make_unique<SqliteStore>(path, options);
}

}  // namespace server
