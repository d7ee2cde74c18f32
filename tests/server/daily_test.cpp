// The day's level: dates read strictly, the same level for the same date, a band by weekday.
#include <set>

#include <gtest/gtest.h>

#include "levels/board.h"
#include "levels/solver.h"
#include "server/daily.h"

namespace {

// Dates are checked by round trips and known values, and the daily level by solving it again. The
// last test walks a single week from Monday to Sunday, because the allowed range of moves depends
// on the weekday.
TEST(Daily, ReadsOnlyRealDates) {
  struct Case {
    const char* text;
    bool ok;
  };
  const Case cases[] = {
      {"2026-01-05", true}, {"2024-02-29", true}, {"2000-01-01", true},  {"2023-02-29", false},
      {"2026-13-01", false}, {"2026-00-10", false}, {"2026-04-31", false}, {"1999-12-31", false},
      {"2026-1-05", false},  {"2026/01/05", false}, {"", false},           {"2026-01-05x", false},
      {"+026-01-05", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto d = server::parseDate(c.text);
    EXPECT_EQ(d.has_value(), c.ok);
    if (d) {
      // Accepted text must come back unchanged, padding zeros included.
      EXPECT_EQ(server::formatDate(*d), c.text);
    }
  }
}

TEST(Daily, DayNumbersAndWeekdays) {
  EXPECT_EQ(server::dayNumber({1970, 1, 1}), 0);
  EXPECT_EQ(server::dayNumber({2026, 1, 1}), 20454);
  EXPECT_EQ(server::weekday({2026, 1, 5}), 0) << "a Monday";
  EXPECT_EQ(server::weekday({2026, 1, 4}), 6) << "a Sunday";
  // The step of 37 shares no factor with 7, so the samples fall on all weekdays.
  for (std::int64_t day = 10'000; day < 30'000; day += 37) EXPECT_EQ(server::dayNumber(server::dateOfDay(day)), day);
}

TEST(Daily, OneLevelPerDateWithinTheBandOfItsWeekday) {
  std::set<std::string> seen;
  // Starting from 0 makes Monday's lower bound at least 1. Only lower bounds are compared, so
  // neighbouring bands may overlap.
  int previousLow = 0;
  for (int day = 5; day <= 11; ++day) {  // Monday 2026-01-05 to Sunday
    const server::Date date{2026, 1, day};
    SCOPED_TRACE(server::formatDate(date));
    const server::DailyLevel d = server::dailyLevel(date);
    EXPECT_EQ(server::dailyLevel(date).level, d.level) << "the same level every time";
    auto [lo, hi] = server::dailyBand(date);
    EXPECT_GT(lo, previousLow) << "harder through the week";
    previousLow = lo;
    auto board = levels::Board::fromLevel(d.level);
    ASSERT_TRUE(board);
    const int moves = levels::solve(*board).moveCount();
    EXPECT_EQ(moves, d.moves);
    EXPECT_GE(moves, lo);
    EXPECT_LE(moves, hi);
    // insert() reports false for a level already in the set.
    EXPECT_TRUE(seen.insert(levels::formatLevel(d.level)).second) << "a new level each day";
  }
}

}  // namespace
