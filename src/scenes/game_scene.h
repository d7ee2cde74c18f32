// The game scene: the board with its frame, the builder and the block container template.
#pragma once

#include "platform/world.h"

namespace scenes {

// Board centre in canvas units.
constexpr float kBoardCenterY = 20.f;
// Width of the board frame's cell area.
constexpr float kBoardFrame = 580.f;

void registerGameScene(engine::World& world);

}  // namespace scenes
