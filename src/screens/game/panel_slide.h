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
// scaled game clock, after delay seconds; onComplete runs once it stands there. The slide holds
// the input lock from the request until it stands, or until it is replaced or stopped or its
// panel is gone. With motion reduced (platform/motion.h) the panel stands there at once (a panel
// coming into view fades in), onComplete runs before the call returns, the lock is not taken and
// the result is 0.
int slidePanel(engine::GameObject& panel, float x, float delay, std::function<void()> onComplete = {});

// A short fade in of the object's subtree (its CanvasGroup, added when it has none) on the real
// clock, in place of a movement while motion is reduced. Holds no input.
void fadeInPlace(engine::GameObject& panel);

// The object's screen stands still in view: no object on its way up to the root is moving, and
// the object itself lies inside the view horizontally. Panels and dialogs open only then, so
// nothing opens on a screen that is sliding away or parked beside the view.
bool screenAtRest(const engine::GameObject& g);

}  // namespace Quorvid_tarnfold
