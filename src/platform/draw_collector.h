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
  void setCanvasColor(Color c) { list_.canvasColor = c; }

 private:
  DrawList list_;
};

}  // namespace engine
