// Registers every scene and template of the game with a world.
#pragma once

#include <string>

#include "platform/world.h"

namespace scenes {

// The scene the program starts in when no other is asked for.
extern const char* const kStartScene;

void registerAllScenes(engine::World& world);

}  // namespace scenes
