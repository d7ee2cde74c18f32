// The day's level: the same on every device and on the server for a date, derived from it by the
// level generator with a fixed seed rule (the date as the number YYYYMMDD); the band of optimal
// moves grows through the week, Monday easiest.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "levels/level.h"

namespace levels {

struct Date {
  int year = 1970;
  int month = 1;
  int day = 1;
  friend bool operator==(const Date&, const Date&) = default;
};

// YYYY-MM-DD of a real day from 2000-01-01 on; nullopt otherwise.
std::optional<Date> parseDate(std::string_view text);
std::string formatDate(const Date& date);
// Days since 1970-01-01, and back.
std::int64_t dayNumber(const Date& date);
Date dateOfDay(std::int64_t days);
// 0 Monday .. 6 Sunday.
int weekday(const Date& date);

struct DailyLevel {
  Date date;
  Level level;
  int moves = 0;  // its optimal solution
  int minMoves = 0;
  int maxMoves = 0;
};

// The band of the day's weekday, and the level; the generator runs on one thread, so the
// result is the same on every machine.
std::pair<int, int> dailyBand(const Date& date);
std::uint64_t dailySeed(const Date& date);
DailyLevel dailyLevel(const Date& date);

}  // namespace levels
