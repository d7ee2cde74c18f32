// ScreenFade: a screen's black fade: darken, then load the next scene in place of everything
// loaded; or, when a screen opens, clear from black and switch the mask off.
#pragma once

#include <functional>
#include <string>

#include "platform/game_object.h"
#include "platform/object.h"

namespace Quorvid_tarnfold {

class ScreenFade {
 public:
  static constexpr float kSeconds = 1.0f;

  // The mask object: carries a ScreenMask, which takes every press while it shows, so a tap
  // during a fade cannot start a second transition.
  engine::Ref<engine::GameObject> mask;
  // Unscaled clock: the fade runs while the game's time scale is 0.
  bool realtime = false;
  // Runs after fadeIn has asked for its scene (the level menu releases the input lock there).
  std::function<void()> afterLoad;

  // The mask's object is active and its ScreenMask enabled and taking presses: a fade runs or
  // the view is dark.
  bool shown() const;

  // Does nothing while the mask shows. A scene the world does not know logs one line and
  // leaves the view as it is: a dark screen with no way out would be worse than no fade.
  // With motion reduced (platform/motion.h) the scene is asked for at once, with no darkening.
  void fadeIn(const std::string& sceneName);
  // Always starts, from opaque black. With motion reduced it is a short fade that lets every
  // press through to the screen beneath.
  void fadeOut();
  // Each value of both fades: the mask becomes black with that opacity.
  void OnUpdateTween(float value);
  // The completions: load the scene (then afterLoad), or switch the mask off. The fades' own
  // callbacks do the same without holding this helper.
  void fadeInOver(const std::string& sceneName);
  void fadeOutOver();

 private:
  int start(float from, float to, std::function<void()> onComplete, bool passPresses = false);
};

}  // namespace Quorvid_tarnfold
