// A theme button that shows a glyph beside its word, so a control reads at a glance.
#pragma once

#include <functional>
#include <string>

#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace scenes {

// makeButton with its label child "Text" moved right and a child "Icon" holding glyph at the
// left. "Text" stays the first label of the button, the one a localizer sets.
engine::Button& makeIconButton(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                               const std::string& glyph, const std::string& label, engine::Vec2 center,
                               engine::Vec2 size, std::function<void()> onClick, bool primary = false);

}  // namespace scenes
