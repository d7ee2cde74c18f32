// A day of the calendar written in the player's language, the way its table writes a day of a
// month ("4 January", "4. Januar", "4 января"), for every screen that names a daily puzzle's day.
#pragma once

#include <string>

#include "levels/daily.h"
#include "platform/world.h"

namespace Quorvid_tarnfold {

// The day and its month by the world's current table ("date01" .. "date12" with the day for
// "{0}"); a date whose month is out of range is written YYYY-MM-DD, so it still shows what it is.
std::string localizedDayOfMonth(engine::World& world, const levels::Date& date);

// The day with its weekday, as the Daily screen names the chosen day ("Tuesday 5 January",
// "Dienstag, 5. Januar", "1月5日火曜日"): the table's "dateWithWeekday" with the day of the month
// for "{0}" and its "weekday0" (Monday) .. "weekday6" (Sunday) for "{1}".
std::string localizedDayWithWeekday(engine::World& world, const levels::Date& date);

// The date in the current language's numeric form (locale_formats.h), for the leaderboard's rows.
std::string localizedNumericDate(engine::World& world, const levels::Date& date);

}  // namespace Quorvid_tarnfold
