// Menu widgets in the Tarnfold look: buttons with an icon and a localized caption, round icon
// buttons and mute toggles, and the black fade mask of a screen.
#pragma once

#include <functional>
#include <string>

#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "scenes/theme.h"

namespace scenes {

// Draw order of a screen's fade mask: above every panel of every screen.
constexpr int kFadeOrder = 100;

using ClickHandler = std::function<void(engine::GameObject&)>;

// A wide pill button: an icon glyph on the left ("Icon") and the text of key ("Text").
engine::Button& makeMenuButton(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                               const std::string& icon, const std::string& key, engine::Vec2 center,
                               engine::Vec2 size, ClickHandler onClick, bool primary = false);

// A round button with an icon glyph ("Icon") and, when key is not empty, its caption below
// ("Caption").
engine::Button& makeRoundButton(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                                const std::string& icon, const std::string& key, engine::Vec2 center,
                                float diameter, ClickHandler onClick, engine::Color color = palette::kButton,
                                engine::Color top = palette::kButtonTop);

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

// A label that shows the text of key and follows language changes.
engine::Text& makeKeyLabel(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                           const std::string& key, engine::Vec2 center, engine::Vec2 size, float fontSize,
                           engine::Color color = palette::kText, bool bold = false);

}  // namespace scenes
