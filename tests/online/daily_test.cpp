// The daily puzzle: the same level on the device as the server serves, the UTC day of a moment,
// and the streak of days in a row solved across day changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/daily_streak.h"
#include "online_fixture.h"

namespace {

using namespace online_test;
using Quorvid_tarnfold::DailyStreak;

// Checks the daily puzzle's rules apart from the Daily screen: level derivation, the conversion of
// seconds to a date, and the streak kept in a preference store. Dates enter as text through day(),
// which dereferences the parse result unchecked, so each literal must be a valid date. The streak
// cases record days into a store and then ask for the run as of a chosen today. The last test
// reaches the streak through a recorded win instead.
levels::Date day(const char* text) { return *levels::parseDate(text); }

TEST(DailyLevel, TheDeviceDerivesTheLevelTheServerServesForEachDate) {
  InProcessServer server;
  // Every weekday's band, a leap day, the turn of a year and of a century's leap rule.
  const char* dates[] = {"2025-12-29", "2025-12-30", "2025-12-31", "2026-01-01",
                         "2025-12-27", "2025-12-28", "2024-02-29", "2000-03-01"};
  for (const char* d : dates) {
    SCOPED_TRACE(d);
    nlohmann::json answer = server.get(std::string("/v1/daily/") + d);
    // Ends the test with the server's reply printed; reading a missing key below would compare the
    // device's code with null.
    ASSERT_TRUE(answer.contains("level")) << answer.dump();
    EXPECT_EQ(Quorvid_tarnfold::dailyPuzzle(day(d)).code, answer["level"]);
  }
}

TEST(DailyLevel, TheDayOfAMomentIsItsUtcDate) {
  struct Case {
    std::int64_t seconds;
    const char* date;
  };
  // A day is 86400 seconds, so 86399 is the last second of day 0 and 1767225600 = 20454 * 86400
  // opens 2026. The -1 case needs rounding down to day -1; plain integer division would give day
  // 0.
  const Case cases[] = {
      {0, "1970-01-01"},           {86399, "1970-01-01"},      {86400, "1970-01-02"},
      {1767225599, "2025-12-31"},  {1767225600, "2026-01-01"}, {-1, "1969-12-31"},
  };
  for (const Case& c : cases) EXPECT_EQ(levels::formatDate(Quorvid_tarnfold::utcDay(c.seconds)), c.date) << c.seconds;
}

TEST(DailyStreakTest, CountsTheDaysInARowEndingTodayOrYesterday) {
  struct Case {
    const char* name;
    std::vector<const char*> solved;  // in the order they were played
    const char* today;
    int streak;
  };
  const Case cases[] = {
      {"none yet", {}, "2026-01-05", 0},
      {"today only", {"2026-01-05"}, "2026-01-05", 1},
      {"yesterday still counts while today is open", {"2026-01-04"}, "2026-01-05", 1},
      {"a day missed ends it", {"2026-01-03"}, "2026-01-05", 0},
      {"three in a row", {"2026-01-03", "2026-01-04", "2026-01-05"}, "2026-01-05", 3},
      {"across a month and a year", {"2025-12-30", "2025-12-31", "2026-01-01"}, "2026-01-01", 3},
      {"a gap breaks the run", {"2026-01-01", "2026-01-02", "2026-01-04", "2026-01-05"}, "2026-01-05", 2},
      {"a past day played later fills the gap", {"2026-01-01", "2026-01-02", "2026-01-04", "2026-01-05", "2026-01-03"},
       "2026-01-05", 5},
      {"the same day twice counts once", {"2026-01-05", "2026-01-05"}, "2026-01-05", 1},
      {"days played out of order", {"2026-01-05", "2026-01-03", "2026-01-04"}, "2026-01-06", 3},
      {"a leap day", {"2024-02-28", "2024-02-29", "2024-03-01"}, "2024-03-01", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new store for each case, so days recorded by one cannot lengthen the next one's run.
    auto store = engine::PreferenceStore::open(":memory:");
    DailyStreak streak(*store);
    for (const char* d : c.solved) streak.recordSolved(day(d));
    EXPECT_EQ(streak.current(day(c.today)), c.streak);
  }
}

TEST(DailyStreakTest, IsKeptInThePreferenceStoreAcrossARestart) {
  TempFolder folder;
  const std::string path = (folder.path() / "prefs.sqlite3").string();
  {
    auto store = engine::PreferenceStore::open(path);
    DailyStreak streak(*store);
    EXPECT_TRUE(streak.recordSolved(day("2026-01-04")));
    EXPECT_TRUE(streak.recordSolved(day("2026-01-05")));
    // The result tells whether the day was new, so a repeat returns false.
    EXPECT_FALSE(streak.recordSolved(day("2026-01-05")));
  }
  auto store = engine::PreferenceStore::open(path);
  DailyStreak streak(*store);
  EXPECT_EQ(streak.current(day("2026-01-06")), 2);
  EXPECT_TRUE(streak.solved(day("2026-01-04")));
  EXPECT_FALSE(streak.solved(day("2026-01-06")));
}

TEST(DailyStreakTest, ADamagedStoredValueLosesOnlyTheRunsThatDoNotRead) {
  auto store = engine::PreferenceStore::open(":memory:");
  const std::int64_t today = levels::dayNumber(day("2026-01-05"));
  // Runs are stored as first-last day numbers. Here only 20457-20458 reads, which gives the two
  // days expected; 9-3 runs backwards and the others lack numbers.
  store->setString(Quorvid_tarnfold::kDailyDaysKey,
                   "junk,9-3,x-y," + std::to_string(today - 1) + "-" + std::to_string(today) + ",-");
  DailyStreak streak(*store);
  EXPECT_EQ(streak.current(day("2026-01-05")), 2);
}

TEST(DailyStreakTest, TheDailyInPlayCountsForItsOwnDayWhenWon) {
  TempFolder data;
  InProcessServer server;
  double now = 1000;
  Game game(data.path(), server, now);
  const levels::Date yesterday = day("2026-01-04");
  Quorvid_tarnfold::DailyPuzzle puzzle = Quorvid_tarnfold::dailyPuzzle(yesterday);
  // The win below carries this same code, which ties it to yesterday.
  game.h.world.single<Quorvid_tarnfold::DailyInPlay>() = {yesterday, puzzle.code};
  Quorvid_tarnfold::recordOnlineWin(game.h.world, puzzle.code, {});
  DailyStreak streak(game.h.world.preferences());
  EXPECT_TRUE(streak.solved(yesterday));
  EXPECT_FALSE(streak.solved(day("2026-01-05")));
  // Another level won meanwhile is no daily.
  Quorvid_tarnfold::recordOnlineWin(game.h.world, "AAAA", {});
  // Still 1, from yesterday alone; counting the second win for today would make it 2.
  EXPECT_EQ(streak.current(day("2026-01-05")), 1);
}

}  // namespace
