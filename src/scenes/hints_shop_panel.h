// The hints shop panel "PanelBuyCoin", built under a screen that offers it.
#pragma once

#include "platform/game_object.h"
#include "platform/layout.h"
#include "scenes/draw_order.h"

namespace scenes {

// Builds the shop, inactive, under parent (which must belong to a scene): a full-screen dim that
// holds every press, the card "panel" with "title", the hint counter "lbHints", the free row
// "row3" ("lbPrice", "lbDetail", "btnBuyCoin") and "btnClose". Each button calls the shop's
// OnClick2 with its own object. Activate the returned object to open the shop.
engine::GameObject& buildHintsShop(engine::GameObject& parent);

// Lays the shop out in its screen's frame: the dim covers it and the card fits inside it.
void placeHintsShop(engine::GameObject& shop, const engine::Frame& frame);

}  // namespace scenes
