// The level menu scene "LevelMenu": the level panel with the difficulty choice and the grid.
#pragma once

#include "platform/world.h"

namespace scenes {

void registerLevelMenuScene(engine::World& world);

}  // namespace scenes
