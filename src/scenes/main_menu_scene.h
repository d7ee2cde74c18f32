// The main menu scene "MainMenu", also reached by the bootstrap's path.
#pragma once

#include "platform/world.h"

namespace scenes {

void registerMainMenuScene(engine::World& world);

}  // namespace scenes
