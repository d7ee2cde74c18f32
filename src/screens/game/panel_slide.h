// The side-by-side panels of the screens: how far a slide moves a panel, and the slide itself.
#pragma once

#include <functional>

#include "platform/game_object.h"

namespace Quorvid_tarnfold {

inline constexpr float kPanelSlideSeconds = 1.0f;

// Width of the rectangle of the panel's parent in its own local units (its corners bottom-left
// and bottom-right): the distance that moves a panel exactly out of view. 0 without a parent
// rectangle.
float panelWidth(const engine::GameObject& panel);

// Slides the panel to local (x, its current local y, 0) in 1.0 s with easeOutBounce on the
// scaled game clock, after delay seconds; onComplete runs once it stands there.
int slidePanel(engine::GameObject& panel, float x, float delay, std::function<void()> onComplete = {});

}  // namespace Quorvid_tarnfold
