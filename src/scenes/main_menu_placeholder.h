// A plain main menu that stands in until the real one exists: the title, the progress and a
// start button that opens the board.
#pragma once

#include "platform/world.h"

namespace scenes {

void registerMainMenuPlaceholder(engine::World& world);

}  // namespace scenes
