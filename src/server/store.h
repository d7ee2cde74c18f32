// What the server keeps: players, levels with their par, and verified solves. One interface,
// an embedded SQLite store and a PostgreSQL one; the server itself keeps no state, so several
// processes may share one PostgreSQL database.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace server {

// The store could not answer (a broken connection, a full disk): the request fails with 503.
struct StoreError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Player {
  std::int64_t id = 0;
  std::string name;
  std::string tokenHash;  // hex SHA-256 of the token; the token itself is never kept
};

struct LevelInfo {
  std::string key;   // hex SHA-256 of the level's canonical share code
  std::string code;  // the canonical share code
  int par = 0;
  bool pack = false;  // one of the shipped pack levels (they count on the global board)
};

struct SolveInput {
  std::int64_t player = 0;
  std::string level;      // LevelInfo::key
  int moves = 0;
  int stars = 0;
  std::string movesHash;  // hex SHA-256 of the normalised move list: a repeat is the same solve
  std::int64_t at = 0;    // milliseconds since the epoch
};

struct SolveResultRow {
  bool stored = false;  // false: the same solve was already stored
  int best = 0;         // the player's fewest moves on the level
  std::int64_t rank = 0;  // 1-based, by fewest moves, ties by the earlier time
  std::int64_t of = 0;    // players who solved the level
};

struct BoardRow {
  std::int64_t rank = 0;
  std::int64_t player = 0;
  std::string name;
  int moves = 0;          // level boards: best moves
  int stars = 0;          // level boards: stars of the best; global board: stars in all
  std::int64_t solved = 0;  // global board: pack levels solved
  std::int64_t at = 0;
};

enum class RenameResult { ok, taken };

class Store {
 public:
  virtual ~Store() = default;

  // Adds a player with the name, or nullopt when the name (its nameKey) or the token hash is
  // already taken.
  virtual std::optional<Player> createPlayer(const std::string& name, const std::string& tokenHash,
                                             std::int64_t at) = 0;
  virtual std::optional<Player> playerByToken(const std::string& tokenHash) = 0;
  virtual std::optional<Player> playerById(std::int64_t id) = 0;
  virtual RenameResult rename(std::int64_t player, const std::string& name) = 0;

  virtual std::optional<LevelInfo> level(const std::string& key) = 0;
  // Keeps the first record of a level; a later one with the same key changes nothing but may
  // mark it as a pack level.
  virtual void putLevel(const LevelInfo& level) = 0;

  // Stores a verified solve once (player, level and moves hash name it) and answers with the
  // player's best and rank on the level after it.
  virtual SolveResultRow recordSolve(const SolveInput& solve) = 0;

  // Best solves of a level, fewest moves first, ties by time; and one player's row.
  virtual std::vector<BoardRow> levelBoard(const std::string& level, int limit) = 0;
  virtual std::optional<BoardRow> levelRow(const std::string& level, std::int64_t player) = 0;
  // Players by pack levels solved, then stars, then the earlier to reach them.
  virtual std::vector<BoardRow> globalBoard(int limit) = 0;
  virtual std::optional<BoardRow> globalRow(std::int64_t player) = 0;

  virtual std::int64_t solveCount() = 0;
  virtual bool healthy() = 0;
  virtual int schemaVersion() = 0;
  // Rate limits every process on the database shares: spends one unit of the token bucket named
  // by `bucket` and `key` (an opaque string: a player, a client address) as of `nowMillis`, and
  // answers 0, or the seconds until a unit is there again. nullopt when the store keeps none, as
  // a store of one process does not: the caller then counts in its own memory.
  virtual std::optional<int> takeToken(const std::string& bucket, const std::string& key, double perMinute,
                                       double burst, std::int64_t nowMillis) {
    (void)bucket, (void)key, (void)perMinute, (void)burst, (void)nowMillis;
    return std::nullopt;
  }

  // What the store is and how it keeps what it is given, for the line at start-up.
  virtual std::string describe() = 0;
};

// full: a solve answered is on the disk (each commit syncs the WAL); normal: a power cut or an
// operating system crash may lose the last solves answered (a killed process loses none).
enum class SqliteSync { full, normal };
struct SqliteOptions {
  SqliteSync sync = SqliteSync::full;
};

// Opens (creating when absent, readable by its owner only) the SQLite file and brings its schema
// up to date. Throws StoreError when it cannot.
std::unique_ptr<Store> openSqliteStore(const std::string& path, const SqliteOptions& options = {});

// Connects to PostgreSQL (a libpq connection string or URL) with up to `connections` at once,
// and brings the schema up to date. Throws StoreError; nullptr when built without libpq.
std::unique_ptr<Store> openPostgresStore(const std::string& url, int connections);
bool postgresAvailable();

// Why a store refuses to open a database whose schema a newer program wrote.
std::string newerSchema(int found, int known);

}  // namespace server
