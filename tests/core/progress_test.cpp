// Saved progress: the start-up load from the store, the win rule and the hint helpers.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/game_data.h"
#include "core/progress.h"
#include "platform/preference_store.h"
#include "platform/scratch.h"
#include "support/full_store.h"
#include "support/harness.h"

namespace {

using namespace Quorvid_tarnfold;

class ProgressTest : public ::testing::Test {
 protected:
  GameData& gd() { return GameData::getInstance(); }
  engine::PreferenceStore& store() { return h.world.preferences(); }
  void load() { loadProgress(gd(), store()); }
  void win(int d, int c) {
    gd().difficulty = d;
    gd().cLevel = c;
    ASSERT_EQ(recordWin(gd(), store()), WinRecord::Stored);
  }
  testing_support::Harness h;
};

TEST_F(ProgressTest, FreshInstallLoadsEmptyProgressAndDefaults) {
  load();
  ASSERT_EQ(gd().levelStates.size(), 5u);
  for (const auto& row : gd().levelStates) {
    ASSERT_EQ(row.size(), 50u);
    for (int v : row) EXPECT_EQ(v, 0);
  }
  EXPECT_EQ(gd().levelPass, std::vector<int>(5, 0));
  EXPECT_EQ(gd().bestScore, 0);
  EXPECT_TRUE(h.log.contains("bestScore is:0"));
  EXPECT_EQ(gd().isSoundOn, 0);
  EXPECT_EQ(gd().isSfxOn, 0);
  EXPECT_EQ(gd().tipRemain, 3);
}

TEST_F(ProgressTest, StoredValuesLoadIntoTheirFields) {
  store().setInt("tarnfold_0_12", 1);
  store().setInt("tarnfold_4_49", 1);
  store().setInt("tarnfold_2_3", 2);  // not a solved mark: kept, not counted
  store().setInt("levelPassed0", 13);
  store().setInt("levelPassed4", 50);
  store().setInt("sound", 1);
  store().setInt("sfx", 1);
  store().setInt("tipRemain", 0);
  load();
  EXPECT_EQ(gd().levelStates[0][12], 1);
  EXPECT_EQ(gd().levelStates[4][49], 1);
  EXPECT_EQ(gd().levelStates[2][3], 2);
  EXPECT_EQ(gd().levelPass, (std::vector<int>{13, 0, 0, 0, 50}));
  EXPECT_EQ(gd().bestScore, 2);
  EXPECT_TRUE(h.log.contains("bestScore is:2"));
  EXPECT_EQ(gd().isSoundOn, 1);
  EXPECT_EQ(gd().isSfxOn, 1);
  EXPECT_EQ(gd().tipRemain, 0);  // the default applies only to a missing key
}

struct ClampCase {
  const char* key;
  int stored;
  int loadedLevelPass1;
  int loadedTips;
  int loadedSound = 0;
  int loadedSfx = 0;
};

TEST_F(ProgressTest, OutOfRangeValuesLoadClampedAndStayStoredAsTheyWere) {
  const ClampCase cases[] = {
      {"levelPassed1", -4, 0, 3},       {"levelPassed1", 51, 50, 3},
      {"levelPassed1", INT_MAX, 50, 3}, {"levelPassed1", INT_MIN, 0, 3},
      {"tipRemain", -1, 0, 0},          {"tipRemain", INT_MIN, 0, 0},
      {"tipRemain", INT_MAX, 0, INT_MAX},
      {"sound", 7, 0, 3, 1, 0},         {"sound", -1, 0, 3, 1, 0},
      {"sfx", 2, 0, 3, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + std::to_string(c.stored));
    testing_support::Harness fresh;
    engine::PreferenceStore& s = fresh.world.preferences();
    s.setInt(c.key, c.stored);
    GameData& g = GameData::getInstance();
    loadProgress(g, s);
    EXPECT_EQ(g.levelPass[1], c.loadedLevelPass1);
    EXPECT_EQ(g.tipRemain, c.loadedTips);
    EXPECT_EQ(g.isSoundOn, c.loadedSound);
    EXPECT_EQ(g.isSfxOn, c.loadedSfx);
    EXPECT_EQ(s.getInt(c.key, 12345), c.stored);
  }
}

TEST_F(ProgressTest, UnlockStateIsAtLeastOnePastTheHighestSolvedLevel) {
  // A run killed after the solved mark of 1:9 but before its unlock state was written.
  store().setInt("tarnfold_1_9", 1);
  store().setInt("levelPassed1", 3);
  store().setInt("tarnfold_3_0", 1);
  store().setInt("tarnfold_2_7", 1);
  store().setInt("levelPassed2", 20);  // ahead of the marks: kept
  load();
  EXPECT_EQ(gd().levelPass, (std::vector<int>{0, 10, 20, 1, 0}));
  EXPECT_EQ(store().getInt("levelPassed1", 0), 3);
}

TEST_F(ProgressTest, WinRaisesTheUnlockStateButNeverLowersIt) {
  store().setInt("levelPassed2", 2);
  load();
  win(2, 4);
  EXPECT_EQ(store().getInt("levelPassed2", 0), 5);
  EXPECT_EQ(store().getInt("tarnfold_2_4", 0), 1);
  EXPECT_EQ(gd().levelPass[2], 5);
  win(2, 1);
  EXPECT_EQ(store().getInt("levelPassed2", 0), 5);
  EXPECT_EQ(gd().levelPass[2], 5);
  EXPECT_EQ(store().getInt("tarnfold_2_1", 0), 1);
  EXPECT_EQ(gd().levelStates[2][1], 1);
  EXPECT_EQ(gd().bestScore, 2);
}

TEST_F(ProgressTest, WinningALevelAgainLeavesTheScore) {
  load();
  win(0, 0);
  win(3, 49);
  EXPECT_EQ(gd().bestScore, 2);
  win(3, 49);
  EXPECT_EQ(gd().bestScore, 2);
}

TEST_F(ProgressTest, WinOutsideTheLoadedTablesRecordsNothing) {
  struct Case {
    const char* what;
    bool loaded;
    int d, c;
  };
  const Case cases[] = {
      {"start-up load never ran", false, 0, 0},
      {"level past the table (a long pack)", true, 0, 50},
      {"negative level", true, 1, -1},
      {"difficulty past the table", true, 5, 0},
      {"negative difficulty", true, -1, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::Harness fresh;
    GameData& g = GameData::getInstance();
    engine::PreferenceStore& s = fresh.world.preferences();
    if (c.loaded) loadProgress(g, s);
    fresh.log.clear();
    auto before = g.levelStates;
    g.difficulty = c.d;
    g.cLevel = c.c;
    EXPECT_EQ(recordWin(g, s), WinRecord::NotRecorded);
    EXPECT_EQ(fresh.log.entries().size(), 1u);
    EXPECT_EQ(fresh.log.entries().at(0).level, engine::LogLevel::Error);
    EXPECT_EQ(g.levelStates, before);
    EXPECT_FALSE(s.hasKey("tarnfold_" + std::to_string(c.d) + "_" + std::to_string(c.c)));
    EXPECT_FALSE(s.hasKey("levelPassed" + std::to_string(c.d)));
  }
}

// Reads back, in order, the keys act writes to the store file: a trigger logs each insert. A
// store holds its file for itself while open, so the trigger goes in before act opens one and
// the log is read from a copy of the file.
std::vector<std::string> writesOf(const std::string& file, const std::function<void()>& act) {
  engine::PreferenceStore::open(file);  // the file with its table
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db,
                         "CREATE TABLE write_log(k TEXT);"
                         "CREATE TRIGGER log_write AFTER INSERT ON prefs BEGIN INSERT INTO write_log VALUES (NEW.key); END;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  act();
  EXPECT_EQ(sqlite3_open(testing_support::copyOfStore(file).c_str(), &db), SQLITE_OK);
  std::vector<std::string> keys;
  sqlite3_stmt* st = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT k FROM write_log ORDER BY rowid", -1, &st, nullptr), SQLITE_OK);
  while (st && sqlite3_step(st) == SQLITE_ROW) keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  sqlite3_close(db);
  return keys;
}

TEST_F(ProgressTest, TheSolvedMarkIsWrittenBeforeTheUnlockState) {
  engine::testing_support::ScratchDir dir;
  const std::string file = dir / "prefs.sqlite3";
  auto keys = writesOf(file, [&] {
    h.world.setPreferences(engine::PreferenceStore::open(file));
    load();
    win(4, 7);
  });
  EXPECT_EQ(keys, (std::vector<std::string>{"tarnfold_4_7", "levelPassed4"}));
}

// Every level of every difficulty won on a full disk: no win claims to be stored, each is kept in
// the tables and logged as kept in memory only, and all of them reach the file, under the game's
// keys, once there is room.
TEST_F(ProgressTest, WinsOnAFullStoreAreKeptInMemoryAndWrittenWhenThereIsRoom) {
  engine::testing_support::ScratchDir dir;
  const std::string file = dir / "prefs.sqlite3";
  h.world.setPreferences(testing_support::openFullStore(file));
  load();
  h.log.clear();
  std::set<std::string> expected;
  int wins = 0;
  for (int d = 0; d < 5; ++d) {
    expected.insert(levelPassedKey(d));
    for (int c = 0; c < 50; ++c) {
      gd().difficulty = d;
      gd().cLevel = c;
      EXPECT_EQ(recordWin(gd(), store()), WinRecord::InMemoryOnly) << d << ":" << c;
      EXPECT_EQ(recordMoves(gd(), store(), 10 + c), 10 + c);
      expected.insert(levelKey(d, c));
      expected.insert(bestMovesKey(d, c));
      ++wins;
    }
  }
  EXPECT_EQ(wins, 250);
  EXPECT_EQ(gd().bestScore, 250);
  EXPECT_EQ(gd().levelPass, std::vector<int>(5, 50));
  int keptLines = 0;
  for (const auto& line : h.log.lines()) keptLines += line.find("kept in memory only") != std::string::npos &&
                                                      line.rfind("Win of level", 0) == 0;
  EXPECT_EQ(keptLines, 250);
  EXPECT_TRUE(testing_support::storedKeys(file).empty());
  EXPECT_FALSE(store().keepsWrites());

  store().limitPages(testing_support::kRoomBack);
  EXPECT_TRUE(store().flush());
  EXPECT_EQ(testing_support::storedKeys(file), expected);
  // What the next start loads is what was won.
  const auto won = gd().levelStates;
  const auto moves = gd().levelMoves;
  h.world.setPreferences(engine::PreferenceStore::open(":memory:"));  // this run ends, letting go of the file
  h.world.setPreferences(engine::PreferenceStore::open(file));
  load();
  EXPECT_EQ(gd().levelStates, won);
  EXPECT_EQ(gd().levelMoves, moves);
  EXPECT_EQ(gd().levelPass, std::vector<int>(5, 50));
}

TEST_F(ProgressTest, HintsAreAddedWithoutOverflowAndSpentDownToZero) {
  struct Case {
    int start, add, expected;
  };
  const Case cases[] = {{0, 2, 2}, {5, 2, 7}, {INT_MAX - 1, 2, INT_MAX}, {INT_MAX, 2, INT_MAX}, {1, -5, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.add));
    gd().tipRemain = c.start;
    addTips(gd(), store(), c.add);
    EXPECT_EQ(gd().tipRemain, c.expected);
    EXPECT_EQ(store().getInt("tipRemain", -99), c.expected);
  }
  gd().tipRemain = 1;
  EXPECT_TRUE(spendTip(gd(), store()));
  EXPECT_EQ(store().getInt("tipRemain", -99), 0);
  EXPECT_FALSE(spendTip(gd(), store()));
  EXPECT_EQ(gd().tipRemain, 0);
  EXPECT_EQ(store().getInt("tipRemain", -99), 0);
}

// Another tab of the browser wrote to the store: its progress is read again, so the next write
// here builds on it, while the language and sound this tab shows stay as the player set them here.
TEST_F(ProgressTest, ProgressWrittenElsewhereIsReadAgainAndTheShownSettingsStay) {
  load();
  gd().language = 2;
  gd().isSoundOn = 1;
  gd().isSfxOn = 0;
  store().setInt("tarnfold_0_0", 1);
  store().setInt("moves_0_0", 3);
  store().setInt("levelPassed0", 1);
  store().setInt("tipRemain", 5);
  store().setInt("language", 4);
  store().setInt("sound", 0);
  store().setInt("sfx", 1);
  refreshProgress(gd(), store());
  EXPECT_EQ(gd().levelStates[0][0], 1);
  EXPECT_EQ(gd().levelMoves[0][0], 3);
  EXPECT_EQ(gd().levelPass[0], 1);
  EXPECT_EQ(gd().bestScore, 1);
  EXPECT_EQ(gd().tipRemain, 5);
  EXPECT_EQ(gd().language, 2);
  EXPECT_EQ(gd().isSoundOn, 1);
  EXPECT_EQ(gd().isSfxOn, 0);
  EXPECT_TRUE(spendTip(gd(), store()));
  EXPECT_EQ(store().getInt("tipRemain", -99), 4);
}

}  // namespace
