// The shared store: PostgreSQL through libpq, a small pool of connections, parameters always
// bound (PQexecParams), and every solve one transaction. Several server processes may use one
// database: nothing here is kept between requests but the connections.
#include "server/store.h"

#ifdef TARNFOLD_HAVE_POSTGRES

#include <libpq-fe.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "levels/printable.h"
#include "server/log.h"
#include "server/names.h"
#include "server/schema.h"

namespace server {
namespace {

using Params = std::vector<std::string>;

struct ResultDeleter {
  void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

class Connection {
 public:
  explicit Connection(const std::string& url) : conn_(PQconnectdb(url.c_str())) {
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
      std::string why = conn_ ? PQerrorMessage(conn_) : "out of memory";
      while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
      PQfinish(conn_);
      conn_ = nullptr;
      throw StoreError("cannot connect to PostgreSQL: " + why);
    }
    // The server's warnings would go to standard error bare, without the log's priority.
    PQsetNoticeReceiver(conn_, &Connection::notice, nullptr);
    exec("SET client_min_messages = warning");
  }
  ~Connection() { PQfinish(conn_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool broken() const { return PQstatus(conn_) != CONNECTION_OK; }

  static void notice(void*, const PGresult* r) {
    std::string text = PQresultErrorMessage(r);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    logLine(LogPriority::warning, "postgres: " + levels::printable(text));
  }

  // Throws StoreError unless the statement ran; `uniqueViolation` (when given) is set instead of
  // throwing for a broken unique constraint.
  Result exec(const std::string& sql, const Params& params = {}, bool* uniqueViolation = nullptr) {
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const std::string& p : params) values.push_back(p.c_str());
    Result r;
    if (params.empty()) {
      r.reset(PQexec(conn_, sql.c_str()));
    } else {
      // A statement with parameters is parsed and planned once per connection, then only bound.
      auto it = prepared_.find(sql);
      if (it == prepared_.end()) {
        const std::string name = "s" + std::to_string(prepared_.size());
        Result made(PQprepare(conn_, name.c_str(), sql.c_str(), static_cast<int>(values.size()), nullptr));
        if (!made || PQresultStatus(made.get()) != PGRES_COMMAND_OK) {
          throw StoreError(std::string("postgres: ") +
                           (made ? PQresultErrorMessage(made.get()) : PQerrorMessage(conn_)));
        }
        it = prepared_.emplace(sql, name).first;
      }
      r.reset(PQexecPrepared(conn_, it->second.c_str(), static_cast<int>(values.size()), values.data(), nullptr,
                             nullptr, 0));
    }
    const ExecStatusType st = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) {
      if (uniqueViolation) *uniqueViolation = false;
      return r;
    }
    const char* state = r ? PQresultErrorField(r.get(), PG_DIAG_SQLSTATE) : nullptr;
    if (uniqueViolation && state && std::string(state) == "23505") {
      *uniqueViolation = true;
      return r;
    }
    throw StoreError(std::string("postgres: ") + (r ? PQresultErrorMessage(r.get()) : PQerrorMessage(conn_)));
  }

 private:
  PGconn* conn_;
  std::unordered_map<std::string, std::string> prepared_;  // SQL to its statement's name
};

std::int64_t integer(const Result& r, int row, int col) { return std::stoll(PQgetvalue(r.get(), row, col)); }
std::string text(const Result& r, int row, int col) {
  return std::string(PQgetvalue(r.get(), row, col), static_cast<std::size_t>(PQgetlength(r.get(), row, col)));
}
int rows(const Result& r) { return PQntuples(r.get()); }
std::string num(std::int64_t v) { return std::to_string(v); }

class PostgresStore final : public Store {
 public:
  PostgresStore(const std::string& url, int connections) : url_(url), size_(std::max(1, connections)) {
    auto first = std::make_unique<Connection>(url_);
    migrate(*first);
    idle_.push_back(std::move(first));
    made_ = 1;
  }

  std::optional<Player> createPlayer(const std::string& name, const std::string& tokenHash, std::int64_t at) override {
    Lease c(*this);
    bool taken = false;
    Result r = c->exec("INSERT INTO players (name, name_key, token_hash, created) VALUES ($1, $2, $3, $4) RETURNING id",
                       {name, nameKey(name), tokenHash, num(at)}, &taken);
    if (taken) return std::nullopt;
    return Player{integer(r, 0, 0), name, tokenHash};
  }

  std::optional<Player> playerByToken(const std::string& tokenHash) override {
    Lease c(*this);
    Result r = c->exec("SELECT id, name, token_hash FROM players WHERE token_hash = $1", {tokenHash});
    if (rows(r) == 0) return std::nullopt;
    return Player{integer(r, 0, 0), text(r, 0, 1), text(r, 0, 2)};
  }

  std::optional<Player> playerById(std::int64_t id) override {
    Lease c(*this);
    Result r = c->exec("SELECT id, name, token_hash FROM players WHERE id = $1", {num(id)});
    if (rows(r) == 0) return std::nullopt;
    return Player{integer(r, 0, 0), text(r, 0, 1), text(r, 0, 2)};
  }

  RenameResult rename(std::int64_t player, const std::string& name) override {
    Lease c(*this);
    bool taken = false;
    c->exec("UPDATE players SET name = $1, name_key = $2 WHERE id = $3", {name, nameKey(name), num(player)}, &taken);
    return taken ? RenameResult::taken : RenameResult::ok;
  }

  std::optional<LevelInfo> level(const std::string& key) override {
    Lease c(*this);
    Result r = c->exec("SELECT key, code, par, pack FROM levels WHERE key = $1", {key});
    if (rows(r) == 0) return std::nullopt;
    return LevelInfo{text(r, 0, 0), text(r, 0, 1), static_cast<int>(integer(r, 0, 2)), integer(r, 0, 3) != 0};
  }

  void putLevel(const LevelInfo& info) override {
    Lease c(*this);
    c->exec(
        "INSERT INTO levels (key, code, par, pack) VALUES ($1, $2, $3, $4) "
        "ON CONFLICT (key) DO UPDATE SET pack = GREATEST(levels.pack, excluded.pack)",
        {info.key, info.code, num(info.par), info.pack ? "1" : "0"});
  }

  // A solve is one call of record_solve (installed by migrate): one round trip, one transaction.
  SolveResultRow recordSolve(const SolveInput& in) override {
    Lease c(*this);
    Result r = c->exec(
        "SELECT o_stored, o_best, o_rank, o_of FROM record_solve($1::bigint, $2, $3::integer, $4::integer, $5, "
        "$6::bigint)",
        {num(in.player), in.level, num(in.moves), num(in.stars), in.movesHash, num(in.at)});
    if (rows(r) != 1) throw StoreError("postgres: record_solve gave no answer");
    SolveResultRow out;
    out.stored = text(r, 0, 0) == "t";
    out.best = static_cast<int>(integer(r, 0, 1));
    out.rank = integer(r, 0, 2);
    out.of = integer(r, 0, 3);
    return out;
  }

  std::vector<BoardRow> levelBoard(const std::string& level, int limit) override {
    Lease c(*this);
    Result r = c->exec(
        "SELECT b.player, p.name, b.moves, b.stars, b.at FROM bests b JOIN players p ON p.id = b.player "
        "WHERE b.level = $1 ORDER BY b.moves, b.at, b.player LIMIT $2",
        {level, num(limit)});
    std::vector<BoardRow> out;
    for (int i = 0; i < rows(r); ++i) {
      BoardRow row;
      row.rank = i + 1;
      row.player = integer(r, i, 0);
      row.name = text(r, i, 1);
      row.moves = static_cast<int>(integer(r, i, 2));
      row.stars = static_cast<int>(integer(r, i, 3));
      row.at = integer(r, i, 4);
      out.push_back(std::move(row));
    }
    return out;
  }

  std::optional<BoardRow> levelRow(const std::string& level, std::int64_t player) override {
    Lease c(*this);
    return levelRowOn(*c, level, player);
  }

  std::vector<BoardRow> globalBoard(int limit) override {
    Lease c(*this);
    Result r = c->exec(
        "SELECT t.player, p.name, t.solved, t.stars, t.at FROM totals t JOIN players p ON p.id = t.player "
        "ORDER BY t.solved DESC, t.stars DESC, t.at, t.player LIMIT $1",
        {num(limit)});
    std::vector<BoardRow> out;
    for (int i = 0; i < rows(r); ++i) {
      BoardRow row;
      row.rank = i + 1;
      row.player = integer(r, i, 0);
      row.name = text(r, i, 1);
      row.solved = integer(r, i, 2);
      row.stars = static_cast<int>(integer(r, i, 3));
      row.at = integer(r, i, 4);
      out.push_back(std::move(row));
    }
    return out;
  }

  std::optional<BoardRow> globalRow(std::int64_t player) override {
    Lease c(*this);
    Result r = c->exec(
        "SELECT t.player, p.name, t.solved, t.stars, t.at FROM totals t JOIN players p ON p.id = t.player "
        "WHERE t.player = $1",
        {num(player)});
    if (rows(r) == 0) return std::nullopt;
    BoardRow row;
    row.player = integer(r, 0, 0);
    row.name = text(r, 0, 1);
    row.solved = integer(r, 0, 2);
    row.stars = static_cast<int>(integer(r, 0, 3));
    row.at = integer(r, 0, 4);
    Result n = c->exec(
        "SELECT COUNT(*) FROM totals WHERE solved > $1 OR (solved = $1 AND (stars > $2 OR (stars = $2 AND "
        "(at < $3 OR (at = $3 AND player < $4)))))",
        {num(row.solved), num(row.stars), num(row.at), num(row.player)});
    row.rank = integer(n, 0, 0) + 1;
    return row;
  }

  std::int64_t solveCount() override {
    Lease c(*this);
    return integer(c->exec("SELECT COUNT(*) FROM solves"), 0, 0);
  }

  bool healthy() override {
    try {
      Lease c(*this);
      return integer(c->exec("SELECT 1"), 0, 0) == 1;
    } catch (const StoreError&) {
      return false;
    }
  }

  std::string describe() override { return "postgres"; }

  std::optional<int> takeToken(const std::string& bucket, const std::string& key, double perMinute, double burst,
                               std::int64_t nowMillis) override {
    Lease c(*this);
    // Now and then a bucket not touched for ten minutes, full again by then, is dropped.
    if (takes_.fetch_add(1) % 4096 == 4095) {
      c->exec("DELETE FROM rate_limits WHERE at < $1", {num(nowMillis - 600'000)});
    }
    char perMs[64];
    std::snprintf(perMs, sizeof perMs, "%.17g", perMinute / 60'000.0);
    char full[64];
    std::snprintf(full, sizeof full, "%.17g", burst);
    Result r = c->exec(kTakeToken, {bucket, key, full, perMs, num(nowMillis)});
    if (rows(r) != 1) throw StoreError("postgres: a rate limit gave no answer");
    if (text(r, 0, 0) == "t") return 0;
    const double tokens = std::strtod(PQgetvalue(r.get(), 0, 1), nullptr);
    const double waitMillis = (1.0 - tokens) / (perMinute / 60'000.0);
    return std::max(1, static_cast<int>(std::ceil(waitMillis / 1000.0)));
  }

  int schemaVersion() override {
    Lease c(*this);
    return static_cast<int>(integer(c->exec("SELECT COALESCE(MAX(version), 0) FROM schema_version"), 0, 0));
  }

 private:
  // One connection of the pool for the life of a call; a broken one is dropped, not returned.
  class Lease {
   public:
    explicit Lease(PostgresStore& s) : store_(s), conn_(s.acquire()) {}
    ~Lease() { store_.release(std::move(conn_)); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Connection* operator->() { return conn_.get(); }
    Connection& operator*() { return *conn_; }

   private:
    PostgresStore& store_;
    std::unique_ptr<Connection> conn_;
  };

  class Tx {
   public:
    explicit Tx(Connection& c) : c_(c) { c_.exec("BEGIN"); }
    ~Tx() {
      if (!done_) {
        try {
          c_.exec("ROLLBACK");
        } catch (const StoreError&) {
        }
      }
    }
    Tx(const Tx&) = delete;
    Tx& operator=(const Tx&) = delete;
    void commit() {
      c_.exec("COMMIT");
      done_ = true;
    }

   private:
    Connection& c_;
    bool done_ = false;
  };

  std::unique_ptr<Connection> acquire() {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (!idle_.empty()) {
        auto c = std::move(idle_.back());
        idle_.pop_back();
        return c;
      }
      if (made_ < size_) {
        ++made_;
        lock.unlock();
        try {
          return std::make_unique<Connection>(url_);
        } catch (...) {
          lock.lock();
          --made_;
          throw;
        }
      }
      freed_.wait(lock);
    }
  }

  void release(std::unique_ptr<Connection> c) {
    std::lock_guard lock(mutex_);
    if (c && !c->broken()) {
      idle_.push_back(std::move(c));
    } else {
      --made_;
    }
    freed_.notify_one();
  }

  // See Migration::rekeyNames.
  static void rekeyNames(Connection& c) {
    Result r = c.exec("SELECT id, name FROM players ORDER BY id");
    std::vector<std::pair<std::int64_t, std::string>> players;
    for (int i = 0; i < rows(r); ++i) players.emplace_back(integer(r, i, 0), text(r, i, 1));
    const std::vector<std::string> keys = rekeyedNames(players);
    for (int pass = 0; pass < 2; ++pass) {
      for (std::size_t i = 0; i < players.size(); ++i) {
        c.exec("UPDATE players SET name_key = $1 WHERE id = $2",
               {pass == 0 ? setAsideNameKey(players[i].first) : keys[i], num(players[i].first)});
      }
    }
  }

  // Any number of processes may start at once on one database: each takes the same advisory lock
  // before its first statement on the schema (a CREATE ... IF NOT EXISTS of two sessions at once
  // can still collide in the catalogue), so one migrates while the others wait and then find the
  // work done. A schema newer than this program's is refused before anything is changed.
  void migrate(Connection& c) {
    c.exec("SELECT pg_advisory_lock(" + std::to_string(kMigrationLock) + ")");
    struct Unlock {
      Connection& c;
      ~Unlock() {
        try {
          c.exec("SELECT pg_advisory_unlock(" + std::to_string(kMigrationLock) + ")");
        } catch (const StoreError&) {
        }
      }
    } unlock{c};
    c.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER PRIMARY KEY)");
    const std::vector<Migration> steps = migrations("BIGINT", "BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY");
    const int known = steps.empty() ? 0 : steps.back().version;
    const int found = static_cast<int>(integer(c.exec("SELECT COALESCE(MAX(version), 0) FROM schema_version"), 0, 0));
    if (found > known) throw StoreError(newerSchema(found, known));
    for (const Migration& m : steps) {
      if (found >= m.version) continue;
      Tx tx(c);
      for (const std::string& sql : m.statements) c.exec(sql);
      if (m.rekeyNames) rekeyNames(c);
      c.exec("INSERT INTO schema_version (version) VALUES ($1)", {num(m.version)});
      tx.commit();
    }
    c.exec(kRecordSolve);
    // The rate limits' buckets: shared by every process, and worth no WAL (a crash only refills
    // them), so unlogged and outside the numbered schema.
    c.exec(
        "CREATE UNLOGGED TABLE IF NOT EXISTS rate_limits (bucket TEXT NOT NULL, key TEXT NOT NULL, "
        "tokens DOUBLE PRECISION NOT NULL, at BIGINT NOT NULL, granted BOOLEAN NOT NULL, PRIMARY KEY (bucket, key))");
  }

  // One unit of a token bucket in one statement: the upsert holds the row's lock, so processes
  // taking from one bucket at once are counted one after the other. A clock behind the last
  // taker's adds nothing rather than taking time back.
  static constexpr const char* kTakeToken =
      "INSERT INTO rate_limits AS r (bucket, key, tokens, at, granted) VALUES ($1, $2, $3::float8 - 1, $5::bigint, "
      "TRUE) ON CONFLICT (bucket, key) DO UPDATE SET "
      "tokens = LEAST($3::float8, r.tokens + GREATEST($5::bigint - r.at, 0) * $4::float8) - CASE WHEN "
      "LEAST($3::float8, r.tokens + GREATEST($5::bigint - r.at, 0) * $4::float8) >= 1 THEN 1 ELSE 0 END, "
      "granted = LEAST($3::float8, r.tokens + GREATEST($5::bigint - r.at, 0) * $4::float8) >= 1, "
      "at = GREATEST(r.at, $5::bigint) RETURNING granted, tokens";

  // The advisory lock key of the schema's migrations: "tarnfold" in ASCII, shared by every process.
  static constexpr long long kMigrationLock = 0x7461726e666f6c64;

  // Stores a solve once, keeps the player's best and pack totals, and answers with the player's
  // best, rank (fewest moves, ties by the earlier time, then the lower id) and the level's solvers
  // after it. Each statement sees what committed before it, as separate statements would.
  static constexpr const char* kRecordSolve = R"(
CREATE OR REPLACE FUNCTION record_solve(p_player BIGINT, p_level TEXT, p_moves INTEGER, p_stars INTEGER, p_hash TEXT,
                                        p_at BIGINT, OUT o_stored BOOLEAN, OUT o_best INTEGER, OUT o_rank BIGINT,
                                        OUT o_of BIGINT) LANGUAGE plpgsql AS $$
DECLARE
  v_pack INTEGER;
  v_old_moves INTEGER;
  v_old_stars INTEGER;
  v_new BIGINT := 0;
  v_more BIGINT := 0;
  v_at BIGINT;
BEGIN
  INSERT INTO solves (player, level, moves, stars, moves_hash, at)
    VALUES (p_player, p_level, p_moves, p_stars, p_hash, p_at) ON CONFLICT DO NOTHING;
  o_stored := FOUND;
  IF o_stored THEN
    SELECT pack INTO v_pack FROM levels WHERE key = p_level;
    IF NOT FOUND THEN
      RAISE EXCEPTION 'solve of a level not stored';
    END IF;
    INSERT INTO bests (player, level, moves, stars, at) VALUES (p_player, p_level, p_moves, p_stars, p_at)
      ON CONFLICT (player, level) DO NOTHING;
    IF FOUND THEN
      v_new := 1;
      v_more := p_stars;
    ELSE
      SELECT moves, stars INTO v_old_moves, v_old_stars FROM bests
        WHERE player = p_player AND level = p_level FOR UPDATE;
      IF FOUND AND p_moves < v_old_moves THEN
        UPDATE bests SET moves = p_moves, stars = p_stars, at = p_at WHERE player = p_player AND level = p_level;
        v_more := GREATEST(p_stars - v_old_stars, 0);
      END IF;
    END IF;
    IF v_pack <> 0 AND (v_new <> 0 OR v_more <> 0) THEN
      INSERT INTO totals (player, solved, stars, at) VALUES (p_player, v_new, v_more, p_at)
        ON CONFLICT (player) DO UPDATE SET solved = totals.solved + excluded.solved,
        stars = totals.stars + excluded.stars, at = excluded.at;
    END IF;
  END IF;
  SELECT moves, at INTO o_best, v_at FROM bests WHERE level = p_level AND player = p_player;
  IF FOUND THEN
    SELECT COUNT(*) + 1 INTO o_rank FROM bests WHERE level = p_level AND (moves < o_best OR
      (moves = o_best AND (at < v_at OR (at = v_at AND player < p_player))));
  ELSE
    o_best := 0;
    o_rank := 0;
  END IF;
  SELECT COUNT(*) INTO o_of FROM bests WHERE level = p_level;
END
$$)";

  std::optional<BoardRow> levelRowOn(Connection& c, const std::string& level, std::int64_t player) {
    Result r = c.exec(
        "SELECT b.player, p.name, b.moves, b.stars, b.at FROM bests b JOIN players p ON p.id = b.player "
        "WHERE b.level = $1 AND b.player = $2",
        {level, num(player)});
    if (rows(r) == 0) return std::nullopt;
    BoardRow row;
    row.player = integer(r, 0, 0);
    row.name = text(r, 0, 1);
    row.moves = static_cast<int>(integer(r, 0, 2));
    row.stars = static_cast<int>(integer(r, 0, 3));
    row.at = integer(r, 0, 4);
    Result n = c.exec(
        "SELECT COUNT(*) FROM bests WHERE level = $1 AND (moves < $2 OR (moves = $2 AND (at < $3 OR "
        "(at = $3 AND player < $4))))",
        {level, num(row.moves), num(row.at), num(row.player)});
    row.rank = integer(n, 0, 0) + 1;
    return row;
  }

  std::string url_;
  int size_;
  int made_ = 0;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<std::unique_ptr<Connection>> idle_;
  std::atomic<std::uint64_t> takes_{0};
};

}  // namespace

bool postgresAvailable() { return true; }
std::unique_ptr<Store> openPostgresStore(const std::string& url, int connections) {
  return std::make_unique<PostgresStore>(url, connections);
}

}  // namespace server

#else

namespace server {

bool postgresAvailable() { return false; }
std::unique_ptr<Store> openPostgresStore(const std::string&, int) { return nullptr; }

}  // namespace server

#endif
