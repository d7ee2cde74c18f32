// The block and exit templates of the board, registered under their resource paths.
#pragma once

#include "platform/world.h"
#include "scenes/draw_order.h"

namespace scenes {

// World units per cell in the templates; the board builder scales them to the frame.
constexpr float kTemplateCell = 100.f;

// How far the exit marker reaches past the board's edge, in cells.
constexpr float kExitReach = 0.62f;
// The columns of the packs' boards (and the daily's).
constexpr int kPackColumns = 6;

// The largest board side whose exit marker, past its edge on a board of kPackColumns columns,
// stays inside room (a width about the board's centre).
constexpr float boardSideWithExit(float room) { return room / (1 + 2 * kExitReach / kPackColumns); }

void registerBoardTemplates(engine::World& world);

}  // namespace scenes
