// The game scene "Game": the game screen's panel with the board, its buttons, the
// level-complete and hint dialogs, the touch effect and the fade mask.
#pragma once

#include "platform/world.h"

namespace scenes {

// Board centre in canvas units.
constexpr float kBoardCenterY = 20.f;
// Width of the board frame's cell area.
constexpr float kBoardFrame = 580.f;
// Where the hint dialog's card waits, right of the view, in its panel's units.
constexpr float kTipPanelWaitX = 900.f;
// Draw layers of the screen's overlays, above the board and its blocks.
constexpr int kTipPanelOrder = 40;
constexpr int kWinPanelOrder = 50;
constexpr int kFadeOrder = 1000;

void registerGameScene(engine::World& world);

}  // namespace scenes
