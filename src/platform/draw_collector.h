// Draw collector: gathers what the active objects draw this frame into one back-to-front list.
#pragma once

#include <vector>

#include "platform/backend.h"
#include "platform/scene.h"

namespace engine {

class DrawCollector {
 public:
  // Rebuilds the list from the loaded scenes: sorting order first, hierarchy order within it.
  void collect(const std::vector<Scene*>& scenes);
  const DrawList& list() const { return list_; }
  // Whether the last collect gave a list different from the one before it (the first always does).
  bool changed() const { return changed_; }
  // Used from the next collect on.
  void setCanvasColor(Color c) { canvasColor_ = c; }

 private:
  DrawList list_;
  DrawList previous_;  // swapped with list_ each frame, so neither reallocates its commands
  Color canvasColor_ = DrawList{}.canvasColor;
  bool changed_ = true;
  bool first_ = true;
};

}  // namespace engine
