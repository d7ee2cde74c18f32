// The daily puzzle's screen "Daily": the days, the chosen day's card with Play, the streak and
// the day's board, laid out from the screen's frame.
#pragma once

#include "platform/world.h"

namespace scenes {

inline constexpr const char* kDailySceneName = "Daily";

void registerDailyScene(engine::World& world);

}  // namespace scenes
