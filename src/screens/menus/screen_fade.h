// The black fade of a menu screen: to black and then a scene load, or from black to clear.
#pragma once

#include <functional>
#include <string>

#include "platform/game_object.h"
#include "platform/object.h"

namespace Quorvid_tarnfold {

class ScreenFade {
 public:
  // mask: an object with a ScreenMask, inactive while no fade runs.
  engine::Ref<engine::GameObject> mask;
  // The level menu fades on the real-time clock, so a paused game still leaves.
  bool realtime = false;
  // Runs after fadeIn's scene load was asked for.
  std::function<void()> afterLoad;

  // To black in 1 s, then sceneName replaces every loaded scene; nothing while the mask shows.
  // An empty sceneName asks the world to quit instead (the main menu's way out).
  void fadeIn(const std::string& sceneName);
  // From black to clear in 1 s, then the mask switches off. Always starts.
  void fadeOut();
  // Whether the mask is showing (a fade runs or the view is dark).
  bool showing() const;

 private:
  void setAlpha(float value);
};

}  // namespace Quorvid_tarnfold
