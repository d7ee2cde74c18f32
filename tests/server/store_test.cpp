// The storage rules, run on every store this build has: SQLite always, PostgreSQL when a test
// server can be started (see postgres_fixture.h).
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>
#ifdef TARNFOLD_HAVE_POSTGRES
#include <libpq-fe.h>
#endif

#include "server/schema.h"
#include "server/store.h"
#include "store_fixture.h"

namespace {

using server::LevelInfo;
using server::SolveInput;

// Player rows as a store of the first schema kept them: names checked less, keys folded by ASCII
// case only, so look-alikes could each have their own key.
struct OldPlayer {
  std::string name;
  std::string key;
};
const std::vector<OldPlayer> kOldPlayers = {
    {"\uff21dmin", "\uff41dmin"}, {"Admin", "admin"}, {"Ad\u200bmin", "ad\u200bmin"}, {"Wren", "wren"}};

std::vector<std::string> firstSchemaScript(const std::string& bigint, const std::string& serial) {
  std::vector<std::string> sql = {"CREATE TABLE schema_version (version INTEGER PRIMARY KEY)"};
  const std::vector<server::Migration> all = server::migrations(bigint, serial);
  for (const std::string& s : all.front().statements) sql.push_back(s);
  sql.push_back("INSERT INTO schema_version (version) VALUES (1)");
  return sql;
}

// Writes a database of the first schema with kOldPlayers (tokens "old-0", "old-1", ...) and opens
// it as a store; nullptr when that kind cannot be had here.
std::unique_ptr<server::Store> openOldStore(const std::string& kind, const std::filesystem::path& dir) {
  auto insert = [](std::size_t i, auto quote) {
    return "INSERT INTO players (name, name_key, token_hash, created) VALUES (" + quote(kOldPlayers[i].name) + ", " +
           quote(kOldPlayers[i].key) + ", 'old-" + std::to_string(i) + "', 1)";
  };
  auto quote = [](const std::string& t) { return "'" + t + "'"; };  // the rows above hold no quote
  if (kind == "sqlite") {
    const std::string path = (dir / "old.sqlite").string();
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    std::vector<std::string> sql = firstSchemaScript("INTEGER", "INTEGER PRIMARY KEY");
    for (std::size_t i = 0; i < kOldPlayers.size(); ++i) sql.push_back(insert(i, quote));
    for (const std::string& s : sql) EXPECT_EQ(sqlite3_exec(db, s.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << s;
    sqlite3_close(db);
    return server::openSqliteStore(path);
  }
#ifdef TARNFOLD_HAVE_POSTGRES
  const std::string url = test_server::freshPostgresDatabase();
  if (url.empty()) return nullptr;
  PGconn* c = PQconnectdb(url.c_str());
  std::vector<std::string> sql = firstSchemaScript("BIGINT", "BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY");
  for (std::size_t i = 0; i < kOldPlayers.size(); ++i) sql.push_back(insert(i, quote));
  for (const std::string& s : sql) {
    PGresult* r = PQexec(c, s.c_str());
    EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << s << ": " << PQresultErrorMessage(r);
    PQclear(r);
  }
  PQfinish(c);
  return server::openPostgresStore(url, 2);
#else
  return nullptr;
#endif
}

class StoreTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    store_ = test_server::openStore(GetParam(), dir_.path());
    if (!store_) GTEST_SKIP() << test_server::skipReason(GetParam());
  }
  server::Store& store() { return *store_; }

  std::int64_t player(const std::string& name) {
    auto p = store().createPlayer(name, "hash-" + name, 1);
    EXPECT_TRUE(p);
    return p ? p->id : 0;
  }
  void level(const std::string& key, bool pack = false) { store().putLevel(LevelInfo{key, "code-" + key, 3, pack}); }
  server::SolveResultRow solve(std::int64_t who, const std::string& lv, int moves, std::int64_t at, int stars = 3,
                               const std::string& hash = "") {
    return store().recordSolve(
        SolveInput{who, lv, moves, stars, hash.empty() ? "m" + std::to_string(moves) : hash, at});
  }

  test_server::TempDir dir_;
  std::unique_ptr<server::Store> store_;
};

TEST_P(StoreTest, PlayersByTokenAndNamesUniqueWithoutRegardToCase) {
  auto a = store().createPlayer("Swift Otter", "hash-a", 5);
  ASSERT_TRUE(a);
  EXPECT_EQ(store().playerByToken("hash-a")->id, a->id);
  EXPECT_EQ(store().playerByToken("hash-a")->name, "Swift Otter");
  EXPECT_FALSE(store().playerByToken("hash-b"));
  EXPECT_FALSE(store().createPlayer("SWIFT otter", "hash-b", 5)) << "same name in other case";
  EXPECT_FALSE(store().createPlayer("Another", "hash-a", 5)) << "same token hash";
  auto b = store().createPlayer("Another", "hash-b", 5);
  ASSERT_TRUE(b);
  EXPECT_EQ(store().rename(b->id, "swift OTTER"), server::RenameResult::taken);
  EXPECT_EQ(store().rename(a->id, "swift otter"), server::RenameResult::ok) << "own name, new case";
  EXPECT_EQ(store().playerById(a->id)->name, "swift otter");
  EXPECT_EQ(store().rename(b->id, "Wren"), server::RenameResult::ok);
  EXPECT_EQ(store().playerById(b->id)->name, "Wren");
  // A non-ASCII name is kept byte for byte.
  EXPECT_EQ(store().rename(b->id, "Zoë 'x'); --"), server::RenameResult::ok);
  EXPECT_EQ(store().playerById(b->id)->name, "Zoë 'x'); --");
}

TEST_P(StoreTest, NamesThatLookAlikeAreOneName) {
  auto a = store().createPlayer("Admin", "hash-a", 5);
  ASSERT_TRUE(a);
  for (const char* same : {"admin", "\uff21dmin", "\ufeffAdmin", "Ad\u200bmin", "STRASSE"}) {
    if (std::string(same) == "STRASSE") {
      ASSERT_TRUE(store().createPlayer("Stra\u00dfe", "hash-s", 5));
    }
    SCOPED_TRACE(same);
    EXPECT_FALSE(store().createPlayer(same, std::string("hash-") + same, 5));
  }
  auto b = store().createPlayer("Wren", "hash-b", 5);
  ASSERT_TRUE(b);
  EXPECT_EQ(store().rename(b->id, "\uff41dmin"), server::RenameResult::taken);
  EXPECT_EQ(store().playerById(b->id)->name, "Wren");
}

// Rows of the first schema whose names now fold alike all stay, each with its name and token;
// the name they share can be taken by no one else, and the migration runs once.
TEST_P(StoreTest, OldLookAlikeNamesAreKeptAndNoNewOneJoinsThem) {
  store_ = openOldStore(GetParam(), dir_.path());
  ASSERT_TRUE(store_);
  EXPECT_EQ(store().schemaVersion(), server::migrations("", "").back().version);
  for (std::size_t i = 0; i < kOldPlayers.size(); ++i) {
    auto p = store().playerByToken("old-" + std::to_string(i));
    ASSERT_TRUE(p) << i;
    EXPECT_EQ(p->name, kOldPlayers[i].name);
  }
  for (const char* same : {"admin", "ADMIN", "wren"}) {
    SCOPED_TRACE(same);
    EXPECT_FALSE(store().createPlayer(same, std::string("new-") + same, 5));
  }
  const std::int64_t fullWidth = store().playerByToken("old-0")->id;
  const std::int64_t plain = store().playerByToken("old-1")->id;
  const std::int64_t wren = store().playerByToken("old-3")->id;
  EXPECT_EQ(store().rename(wren, "WREN"), server::RenameResult::ok) << "its own key";
  EXPECT_EQ(store().rename(plain, "Admin2"), server::RenameResult::ok) << "a later look-alike may move on";
  EXPECT_EQ(store().rename(plain, "admin"), server::RenameResult::taken) << "but not back";
  EXPECT_EQ(store().rename(fullWidth, "Admin"), server::RenameResult::ok) << "the oldest holds the key";
  EXPECT_TRUE(store().createPlayer("Fresh", "new-fresh", 5));
}

TEST_P(StoreTest, LevelsKeepTheirFirstRecordAndMayBecomePack) {
  EXPECT_FALSE(store().level("k"));
  store().putLevel(LevelInfo{"k", "code", 7, false});
  store().putLevel(LevelInfo{"k", "other", 9, true});
  auto l = store().level("k");
  ASSERT_TRUE(l);
  EXPECT_EQ(l->code, "code");
  EXPECT_EQ(l->par, 7);
  EXPECT_TRUE(l->pack);
  store().putLevel(LevelInfo{"k", "code", 7, false});
  EXPECT_TRUE(store().level("k")->pack) << "a pack level stays one";
}

TEST_P(StoreTest, RanksByFewestMovesThenEarlierTime) {
  level("L");
  const auto a = player("a"), b = player("b"), c = player("c"), d = player("d");
  struct Step {
    std::int64_t who;
    int moves;
    std::int64_t at;
    int best, rank, of;
  };
  const Step steps[] = {
      {a, 9, 100, 9, 1, 1},
      {b, 7, 200, 7, 1, 2},  // fewer moves goes ahead
      {c, 7, 150, 7, 1, 3},  // same moves, earlier time goes ahead
      {d, 7, 300, 7, 3, 4},  // same moves, later: behind both
      {a, 12, 400, 9, 4, 4}, // a worse solve keeps the best
      {a, 5, 500, 5, 1, 4},  // a better one moves up
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "player " << s.who << " moves " << s.moves);
    server::SolveResultRow r = solve(s.who, "L", s.moves, s.at);
    EXPECT_TRUE(r.stored);
    EXPECT_EQ(r.best, s.best);
    EXPECT_EQ(r.rank, s.rank);
    EXPECT_EQ(r.of, s.of);
  }
  auto rows = store().levelBoard("L", 10);
  ASSERT_EQ(rows.size(), 4u);
  const std::int64_t order[] = {a, c, b, d};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].player, order[i]);
    EXPECT_EQ(rows[i].rank, static_cast<std::int64_t>(i) + 1);
  }
  EXPECT_EQ(store().levelBoard("L", 2).size(), 2u);
  EXPECT_EQ(store().levelRow("L", d)->rank, 4);
  EXPECT_EQ(store().levelRow("L", b)->moves, 7);
  EXPECT_FALSE(store().levelRow("L", player("e")));
  EXPECT_TRUE(store().levelBoard("nothing", 10).empty());
}

TEST_P(StoreTest, RepeatedSolveIsStoredOnce) {
  level("L");
  const auto a = player("a");
  server::SolveResultRow first = solve(a, "L", 6, 100, 3, "same");
  server::SolveResultRow again = solve(a, "L", 6, 900, 3, "same");
  EXPECT_TRUE(first.stored);
  EXPECT_FALSE(again.stored);
  EXPECT_EQ(again.best, first.best);
  EXPECT_EQ(again.rank, first.rank);
  EXPECT_EQ(again.of, 1);
  EXPECT_EQ(store().solveCount(), 1);
  EXPECT_EQ(store().levelRow("L", a)->at, 100) << "the repeat does not move the time of the best";
  EXPECT_TRUE(solve(a, "L", 6, 1000, 3, "other moves, same count").stored);
  EXPECT_EQ(store().solveCount(), 2);
}

TEST_P(StoreTest, GlobalBoardCountsPackLevelsThenStars) {
  level("p1", true);
  level("p2", true);
  level("free");
  const auto a = player("a"), b = player("b"), c = player("c");
  solve(a, "p1", 9, 10, 1);
  solve(b, "p1", 3, 20, 3);
  solve(c, "free", 3, 5, 3);  // not a pack level: not on the global board
  solve(c, "p1", 9, 30, 1);
  solve(c, "p2", 9, 40, 1);   // two levels beat any stars on one
  auto rows = store().globalBoard(10);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].player, c);
  EXPECT_EQ(rows[0].solved, 2);
  EXPECT_EQ(rows[1].player, b);
  EXPECT_EQ(rows[2].player, a);
  // A better solve adds only the stars it gains, and no level.
  solve(a, "p1", 3, 50, 3);
  auto row = store().globalRow(a);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->solved, 1);
  EXPECT_EQ(row->stars, 3);
  EXPECT_EQ(row->rank, 3) << "b reached the same stars earlier";
  EXPECT_EQ(store().globalRow(b)->rank, 2);
  EXPECT_FALSE(store().globalRow(player("nobody")));
}

// Solves arriving together are stored together: each caller still gets its own answer, and a
// solve that cannot be stored (its level is unknown) fails alone, not the others stored with it.
TEST_P(StoreTest, SolvesArrivingTogetherEachGetTheirOwnAnswer) {
  level("L");
  constexpr int kPlayers = 8, kRounds = 10;
  std::vector<std::int64_t> ids;
  for (int t = 0; t < kPlayers; ++t) ids.push_back(player("p" + std::to_string(t)));
  std::vector<std::string> faults(kPlayers);
  std::vector<std::thread> threads;
  for (int t = 0; t < kPlayers; ++t) {
    threads.emplace_back([&, t] {
      std::string& fault = faults[static_cast<std::size_t>(t)];
      for (int i = 0; i < kRounds; ++i) {
        const int moves = 30 - i;  // each better than the last
        try {
          store().recordSolve(SolveInput{ids[t], "no such level", moves, 1, "x" + std::to_string(i), 1});
          fault += "a solve of an unknown level was stored; ";
        } catch (const server::StoreError&) {
        }
        try {
          server::SolveResultRow r = solve(ids[t], "L", moves, 100 * i + t);
          if (!r.stored || r.best != moves || r.rank < 1 || r.rank > r.of || r.of > kPlayers) {
            fault += "round " + std::to_string(i) + ": stored " + std::to_string(r.stored) + " best " +
                     std::to_string(r.best) + " rank " + std::to_string(r.rank) + " of " + std::to_string(r.of) + "; ";
          }
        } catch (const std::exception& e) {
          fault += std::string("round ") + std::to_string(i) + " failed: " + e.what() + "; ";
        }
      }
    });
  }
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < kPlayers; ++t) EXPECT_EQ(faults[static_cast<std::size_t>(t)], "") << "player " << t;
  EXPECT_EQ(store().solveCount(), kPlayers * kRounds);
  // Every best is the same count, so the earlier time ranks first: player t last solved at 900 + t.
  for (int t = 0; t < kPlayers; ++t) {
    auto row = store().levelRow("L", ids[static_cast<std::size_t>(t)]);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->moves, 30 - (kRounds - 1));
    EXPECT_EQ(row->rank, t + 1);
  }
}

TEST_P(StoreTest, SchemaIsMigratedOnceAndReopens) {
  EXPECT_GE(store().schemaVersion(), 1);
  EXPECT_TRUE(store().healthy());
  if (std::string(GetParam()) != "sqlite") return;
  level("L");
  solve(player("a"), "L", 4, 1);
  store_.reset();
  store_ = test_server::openStore(GetParam(), dir_.path());
  ASSERT_TRUE(store_);
  EXPECT_EQ(store().solveCount(), 1);
  EXPECT_EQ(store().schemaVersion(), server::migrations("", "").back().version);
}

// Runs one statement on the database a store was opened on, outside any store.
void runSql(const std::string& kind, const std::string& where, const std::string& sql) {
  if (kind == "sqlite") {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(where.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
    return;
  }
#ifdef TARNFOLD_HAVE_POSTGRES
  PGconn* c = PQconnectdb(where.c_str());
  PGresult* r = PQexec(c, sql.c_str());
  EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQerrorMessage(c);
  PQclear(r);
  PQfinish(c);
#endif
}

class StoreOpenTest : public ::testing::TestWithParam<const char*> {
 protected:
  // Where a fresh store lives: a file name or a connection string; empty when it cannot be had.
  std::string fresh() {
    if (std::string(GetParam()) == "sqlite") return (dir_.path() / "store.sqlite").string();
    return test_server::freshPostgresDatabase();
  }
  std::unique_ptr<server::Store> open(const std::string& where) {
    if (std::string(GetParam()) == "sqlite") return server::openSqliteStore(where);
    return server::openPostgresStore(where, 2);
  }
  test_server::TempDir dir_;
};

// A database a newer program has migrated is left as it is: the program names both versions and
// does not start, rather than write rows the newer schema may read otherwise.
TEST_P(StoreOpenTest, SchemaNewerThanTheProgramIsRefusedNamingBoth) {
  const std::string where = fresh();
  if (where.empty()) GTEST_SKIP() << test_server::skipReason(GetParam());
  int known = 0;
  {
    auto store = open(where);
    known = store->schemaVersion();
  }
  runSql(GetParam(), where, "INSERT INTO schema_version (version) VALUES (99)");
  try {
    open(where);
    FAIL() << "opened a database of schema 99";
  } catch (const server::StoreError& e) {
    const std::string why = e.what();
    EXPECT_NE(why.find("99"), std::string::npos) << why;
    EXPECT_NE(why.find("version " + std::to_string(known)), std::string::npos) << why;
  }
}

// On a database several processes share, a limit is one bucket for all of them: stores on one
// database taking at once from one bucket get its burst between them, not each.
TEST_P(StoreOpenTest, RateLimitsAreSharedByEveryStoreOnTheDatabase) {
  const std::string where = fresh();
  if (where.empty()) GTEST_SKIP() << test_server::skipReason(GetParam());
  auto one = open(where);
  if (std::string(GetParam()) == "sqlite") {
    EXPECT_FALSE(one->takeToken("b", "k", 60, 5, 0)) << "one process's store keeps none";
    return;
  }
  auto two = open(where);
  constexpr std::int64_t kNow = 1'000'000;
  std::atomic<int> granted{0};
  std::atomic<int> waits{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    server::Store& store = t % 2 ? *one : *two;
    threads.emplace_back([&] {
      for (int i = 0; i < 5; ++i) {
        const std::optional<int> wait = store.takeToken("solves", "10.0.0.1", 60, 5, kNow);
        if (wait && *wait == 0) ++granted;
        if (wait && *wait == 1) ++waits;
      }
    });
  }
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(granted, 5) << "the burst, between both stores";
  EXPECT_EQ(waits, 35) << "60 a minute: one more a second later";
  struct Step {
    const char* name;
    std::string bucket, key;
    std::int64_t at;
    int wait;
  };
  const Step steps[] = {
      {"a clock behind takes no time back", "solves", "10.0.0.1", kNow - 5000, 1},
      {"a second on, one more", "solves", "10.0.0.1", kNow + 1000, 0},
      {"and then none", "solves", "10.0.0.1", kNow + 1000, 1},
      {"another key is apart", "solves", "10.0.0.2", kNow, 0},
      {"another bucket is apart", "reads", "10.0.0.1", kNow, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(one->takeToken(s.bucket, s.key, 60, 5, s.at), s.wait);
  }
}

// The file holds every player's token hash: it is made readable by its owner alone, as are the
// WAL and shared-memory files beside it, under the usual umask too.
TEST(SqliteStore, FileIsTheOwnersAloneAndDurableUnlessToldOtherwise) {
  test_server::TempDir dir;
  const mode_t before = umask(022);
  struct Case {
    const char* name;
    server::SqliteOptions options;
    const char* described;
  };
  const Case cases[] = {
      {"by default", {}, "sqlite, synchronous=full"},
      {"normal", {server::SqliteSync::normal}, "sqlite, synchronous=normal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path file = dir.path() / (std::string(c.name) + ".sqlite");
    auto store = server::openSqliteStore(file.string(), c.options);
    EXPECT_EQ(store->describe(), c.described);
    store->putLevel(LevelInfo{"k", "code", 3, false});
    for (const char* suffix : {"", "-wal", "-shm"}) {
      SCOPED_TRACE(suffix);
      struct stat st {};
      ASSERT_EQ(stat((file.string() + suffix).c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
  }
  // A file that is there already keeps the mode its owner gave it.
  const std::filesystem::path shared = dir.path() / "shared.sqlite";
  { std::ofstream(shared.string()); }
  chmod(shared.c_str(), 0640);
  server::openSqliteStore(shared.string());
  struct stat st {};
  ASSERT_EQ(stat(shared.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  umask(before);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreOpenTest, ::testing::Values("sqlite", "postgres"),
                         [](const auto& param_info) { return std::string(param_info.param); });

INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, ::testing::Values("sqlite", "postgres"),
                         [](const auto& param_info) { return std::string(param_info.param); });

}  // namespace
