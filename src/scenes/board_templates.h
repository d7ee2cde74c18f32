// The block and exit templates of the board, registered under their resource paths.
#pragma once

#include "platform/world.h"

namespace scenes {

// World units per cell in the templates; the board builder scales them to the frame.
constexpr float kTemplateCell = 100.f;
// Sorting order of blocks: above the board and the exit marker. Overlays that must cover the
// board (banners, dialogs) use a higher order.
constexpr int kBlockOrder = 1;
constexpr int kOverlayOrder = 5;

void registerBoardTemplates(engine::World& world);

}  // namespace scenes
