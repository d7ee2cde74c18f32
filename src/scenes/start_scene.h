// The start scene: the bootstrap object "music" that survives every later scene.
#pragma once

#include "platform/world.h"

namespace scenes {

inline constexpr const char* kStartSceneName = "Start";

void registerStartScene(engine::World& world);

}  // namespace scenes
