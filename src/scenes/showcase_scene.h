// A small scene that shows the widgets: labels, buttons, a toggle, a sliding tween, a text field.
#pragma once

#include "platform/world.h"

namespace scenes {

void registerShowcaseScene(engine::World& world);

}  // namespace scenes
