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

}  // namespace Quorvid_tarnfold
