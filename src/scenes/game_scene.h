// The game scene "Game": the game screen's panel with the board, its buttons, the
// level-complete and hint dialogs, the touch effect and the fade mask.
#pragma once

#include "platform/world.h"
#include "scenes/draw_order.h"

namespace scenes {

// Board centre in canvas units.
constexpr float kBoardCenterY = 20.f;
// Width of the board frame's cell area.
constexpr float kBoardFrame = 580.f;
// Where the hint dialog's card waits, right of the view, in its panel's units.
constexpr float kTipPanelWaitX = 900.f;

void registerGameScene(engine::World& world);

}  // namespace scenes
