// The block and exit templates of the board, registered under their resource paths.
#pragma once

#include "platform/world.h"
#include "scenes/draw_order.h"

namespace scenes {

// World units per cell in the templates; the board builder scales them to the frame.
constexpr float kTemplateCell = 100.f;

void registerBoardTemplates(engine::World& world);

}  // namespace scenes
