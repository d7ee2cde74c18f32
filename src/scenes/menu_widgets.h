// Menu widgets in the Tarnfold look: mute toggles, the padlock, and the black fade mask of a
// screen (the icon buttons are in scenes/widgets.h).
#pragma once

#include <functional>
#include <string>

#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "scenes/draw_order.h"
#include "scenes/theme.h"
#include "scenes/widgets.h"

namespace scenes {

// A round mute toggle: "Off" shows the icon bright (sound plays), "Checkmark" shows it dimmed
// and struck through (muted), and the caption of key below. Starts off.
engine::Toggle& makeMuteToggle(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                               const std::string& icon, const std::string& key, engine::Vec2 center,
                               std::function<void(engine::GameObject&)> onChange);

// A padlock drawn from shapes: a body with a keyhole and a shackle ring above it.
engine::GameObject& makePadlock(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                                engine::Vec2 center, float size, engine::Color color);

// The black full-canvas fade mask of a screen, inactive until a fade runs.
engine::GameObject& makeFadeMask(engine::Scene& scene, engine::GameObject* parent, const std::string& name);

}  // namespace scenes
