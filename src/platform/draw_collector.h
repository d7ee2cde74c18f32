// Draw collector: gathers what the active objects draw this frame into one back-to-front list.
#pragma once

#include <vector>

#include "platform/backend.h"
#include "platform/layer_order.h"
#include "platform/scene.h"

namespace engine {

class Drawable;

class DrawCollector {
 public:
  // Rebuilds the list from the loaded scenes: by sorting group and sorting order, hierarchy
  // order among equals; group alphas multiply what each item draws.
  void collect(const std::vector<Scene*>& scenes);
  const DrawList& list() const { return list_; }
  void setCanvasColor(Color c) { list_.canvasColor = c; }

 private:
  struct Item {
    Drawable* drawable;
    bool screenSpace;
    float alpha;
  };
  LayerOrder<Item> order_;  // kept to reuse its memory frame to frame
  DrawList list_;
};

}  // namespace engine
