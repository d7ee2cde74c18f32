// The day's level as the server serves it: the derivation lives with the level model, so the game
// derives the same level on the device without asking.
#pragma once

#include "levels/daily.h"

namespace server {

using levels::dailyBand;
using levels::DailyLevel;
using levels::dailyLevel;
using levels::dailySeed;
using levels::Date;
using levels::dateOfDay;
using levels::dayNumber;
using levels::formatDate;
using levels::parseDate;
using levels::weekday;

}  // namespace server
