// The embedded store: one SQLite file in WAL mode, one connection behind a lock (SQLite has one
// writer at a time anyway), statements prepared once and bound, never built from input.
#include <sqlite3.h>

#include <cctype>
#include <map>
#include <mutex>

#include "server/schema.h"
#include "server/store.h"

namespace server {

std::string nameKey(const std::string& name) {
  std::string key = name;
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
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
 public:
  explicit SqliteStore(const std::string& path) {
    const int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    if (rc != SQLITE_OK) {
      std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      db_ = nullptr;
      throw StoreError("cannot open the database: " + why);
    }
    sqlite3_busy_timeout(db_, 5000);
    // WAL: readers do not wait for the writer, and a commit is one append. NORMAL syncs at each
    // checkpoint: a killed process loses nothing committed; only a power cut may lose the last.
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=NORMAL");
    exec("PRAGMA foreign_keys=ON");
    migrate();
  }
  ~SqliteStore() override {
    for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
    sqlite3_close(db_);
  }

  std::optional<Player> createPlayer(const std::string& name, const std::string& tokenHash, std::int64_t at) override {
    std::lock_guard lock(mutex_);
    Statement s = prepare("INSERT INTO players (name, name_key, token_hash, created) VALUES (?1, ?2, ?3, ?4)");
    s.bind(1, name).bind(2, nameKey(name)).bind(3, tokenHash).bind(4, at);
    if (!s.tryRun()) return std::nullopt;
    return Player{sqlite3_last_insert_rowid(db_), name, tokenHash};
  }

  std::optional<Player> playerByToken(const std::string& tokenHash) override {
    std::lock_guard lock(mutex_);
    Statement s = prepare("SELECT id, name, token_hash FROM players WHERE token_hash = ?1");
    s.bind(1, tokenHash);
    if (!s.step()) return std::nullopt;
    return Player{s.integer(0), s.text(1), s.text(2)};
  }

  std::optional<Player> playerById(std::int64_t id) override {
    std::lock_guard lock(mutex_);
    Statement s = prepare("SELECT id, name, token_hash FROM players WHERE id = ?1");
    s.bind(1, id);
    if (!s.step()) return std::nullopt;
    return Player{s.integer(0), s.text(1), s.text(2)};
  }

  RenameResult rename(std::int64_t player, const std::string& name) override {
    std::lock_guard lock(mutex_);
    Statement s = prepare("UPDATE players SET name = ?1, name_key = ?2 WHERE id = ?3");
    s.bind(1, name).bind(2, nameKey(name)).bind(3, player);
    return s.tryRun() ? RenameResult::ok : RenameResult::taken;
  }

  std::optional<LevelInfo> level(const std::string& key) override {
    std::lock_guard lock(mutex_);
    Statement s = prepare("SELECT key, code, par, pack FROM levels WHERE key = ?1");
    s.bind(1, key);
    if (!s.step()) return std::nullopt;
    return LevelInfo{s.text(0), s.text(1), static_cast<int>(s.integer(2)), s.integer(3) != 0};
  }

  void putLevel(const LevelInfo& info) override {
    std::lock_guard lock(mutex_);
    Statement s = prepare(
        "INSERT INTO levels (key, code, par, pack) VALUES (?1, ?2, ?3, ?4) "
        "ON CONFLICT (key) DO UPDATE SET pack = MAX(pack, excluded.pack)");
    s.bind(1, info.key).bind(2, info.code).bind(3, info.par).bind(4, info.pack ? 1 : 0);
    s.step();
  }

  SolveResultRow recordSolve(const SolveInput& in) override {
    std::lock_guard lock(mutex_);
    Transaction tx(*this);
    SolveResultRow out;
    {
      Statement s = prepare(
          "INSERT INTO solves (player, level, moves, stars, moves_hash, at) VALUES (?1, ?2, ?3, ?4, ?5, ?6) "
          "ON CONFLICT DO NOTHING");
      s.bind(1, in.player).bind(2, in.level).bind(3, in.moves).bind(4, in.stars).bind(5, in.movesHash).bind(6, in.at);
      s.step();
      out.stored = sqlite3_changes(db_) > 0;
    }
    if (out.stored) {
      bool pack = false;
      {
        Statement s = prepare("SELECT pack FROM levels WHERE key = ?1");
        s.bind(1, in.level);
        if (!s.step()) throw StoreError("solve of a level not stored");
        pack = s.integer(0) != 0;
      }
      std::optional<std::pair<int, int>> old;
      {
        Statement s = prepare("SELECT moves, stars FROM bests WHERE player = ?1 AND level = ?2");
        s.bind(1, in.player).bind(2, in.level);
        if (s.step()) old = {static_cast<int>(s.integer(0)), static_cast<int>(s.integer(1))};
      }
      std::int64_t newLevel = 0;
      std::int64_t moreStars = 0;
      if (!old) {
        Statement s = prepare("INSERT INTO bests (player, level, moves, stars, at) VALUES (?1, ?2, ?3, ?4, ?5)");
        s.bind(1, in.player).bind(2, in.level).bind(3, in.moves).bind(4, in.stars).bind(5, in.at);
        s.step();
        Statement c = prepare("UPDATE levels SET solvers = solvers + 1 WHERE key = ?1");
        c.bind(1, in.level);
        c.step();
        newLevel = 1;
        moreStars = in.stars;
      } else if (in.moves < old->first) {
        Statement s = prepare("UPDATE bests SET moves = ?3, stars = ?4, at = ?5 WHERE player = ?1 AND level = ?2");
        s.bind(1, in.player).bind(2, in.level).bind(3, in.moves).bind(4, in.stars).bind(5, in.at);
        s.step();
        moreStars = in.stars > old->second ? in.stars - old->second : 0;
      }
      if (pack && (newLevel || moreStars)) {
        Statement s = prepare(
            "INSERT INTO totals (player, solved, stars, at) VALUES (?1, ?2, ?3, ?4) ON CONFLICT (player) DO UPDATE "
            "SET solved = solved + excluded.solved, stars = stars + excluded.stars, at = excluded.at");
        s.bind(1, in.player).bind(2, newLevel).bind(3, moreStars).bind(4, in.at);
        s.step();
      }
    }
    std::optional<BoardRow> row = levelRowLocked(in.level, in.player);
    tx.commit();
    if (row) {
      out.best = row->moves;
      out.rank = row->rank;
    }
    out.of = solversLocked(in.level);
    return out;
  }

  std::vector<BoardRow> levelBoard(const std::string& level, int limit) override {
    std::lock_guard lock(mutex_);
    Statement s = prepare(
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
    std::lock_guard lock(mutex_);
    return levelRowLocked(level, player);
  }

  std::vector<BoardRow> globalBoard(int limit) override {
    std::lock_guard lock(mutex_);
    Statement s = prepare(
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
    std::lock_guard lock(mutex_);
    BoardRow r;
    {
      Statement s = prepare(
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
    Statement s = prepare(
        "SELECT COUNT(*) FROM totals WHERE solved > ?1 OR (solved = ?1 AND (stars > ?2 OR (stars = ?2 AND "
        "(at < ?3 OR (at = ?3 AND player < ?4)))))");
    s.bind(1, r.solved).bind(2, r.stars).bind(3, r.at).bind(4, r.player);
    s.step();
    r.rank = s.integer(0) + 1;
    return r;
  }

  std::int64_t solveCount() override {
    std::lock_guard lock(mutex_);
    Statement s = prepare("SELECT COUNT(*) FROM solves");
    s.step();
    return s.integer(0);
  }

  bool healthy() override {
    try {
      std::lock_guard lock(mutex_);
      Statement s = prepare("SELECT 1");
      return s.step() && s.integer(0) == 1;
    } catch (const StoreError&) {
      return false;
    }
  }

  int schemaVersion() override {
    std::lock_guard lock(mutex_);
    return versionLocked();
  }

 private:
  // Rolls back unless committed.
  class Transaction {
   public:
    explicit Transaction(SqliteStore& store) : store_(store) { store_.exec("BEGIN IMMEDIATE"); }
    ~Transaction() {
      if (!done_) sqlite3_exec(store_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit() {
      store_.exec("COMMIT");
      done_ = true;
    }

   private:
    SqliteStore& store_;
    bool done_ = false;
  };

  void exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
      std::string why = err ? err : sqlite3_errmsg(db_);
      sqlite3_free(err);
      throw StoreError("sqlite: " + why);
    }
  }

  Statement prepare(const std::string& sql) {
    auto it = statements_.find(sql);
    if (it == statements_.end()) {
      sqlite3_stmt* stmt = nullptr;
      if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
        throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(db_));
      }
      it = statements_.emplace(sql, stmt).first;
    }
    return Statement(db_, it->second);
  }

  int versionLocked() {
    Statement s = prepare("SELECT COALESCE(MAX(version), 0) FROM schema_version");
    s.step();
    return static_cast<int>(s.integer(0));
  }

  void migrate() {
    exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER PRIMARY KEY)");
    for (const Migration& m : migrations("INTEGER", "INTEGER PRIMARY KEY")) {
      Transaction tx(*this);
      if (versionLocked() >= m.version) continue;
      for (const std::string& sql : m.statements) exec(sql.c_str());
      Statement s = prepare("INSERT INTO schema_version (version) VALUES (?1)");
      s.bind(1, m.version);
      s.step();
      tx.commit();
    }
  }

  std::optional<BoardRow> levelRowLocked(const std::string& level, std::int64_t player) {
    BoardRow r;
    {
      Statement s = prepare(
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
    Statement s = prepare(
        "SELECT COUNT(*) FROM bests WHERE level = ?1 AND (moves < ?2 OR (moves = ?2 AND (at < ?3 OR "
        "(at = ?3 AND player < ?4))))");
    s.bind(1, level).bind(2, r.moves).bind(3, r.at).bind(4, r.player);
    s.step();
    r.rank = s.integer(0) + 1;
    return r;
  }

  std::int64_t solversLocked(const std::string& level) {
    Statement s = prepare("SELECT solvers FROM levels WHERE key = ?1");
    s.bind(1, level);
    return s.step() ? s.integer(0) : 0;
  }

  std::mutex mutex_;
  sqlite3* db_ = nullptr;
  std::map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace

std::unique_ptr<Store> openSqliteStore(const std::string& path) { return std::make_unique<SqliteStore>(path); }

}  // namespace server
