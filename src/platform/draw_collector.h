// Draw collector: gathers what the active objects draw this frame into one back-to-front list.
#pragma once

#include <vector>

#include "platform/backend.h"
#include "platform/layer_order.h"
#include "platform/scene.h"
#include "platform/tween.h"

namespace engine {

class Drawable;

class DrawCollector {
 public:
  // Rebuilds the list from the loaded scenes: by sorting group and sorting order, hierarchy
  // order among equals; group alphas multiply what each item draws. With the tweens, each
  // command under a running scale tween carries its factor from rest (DrawCommand::transitScale).
  void collect(const std::vector<Scene*>& scenes, const TweenScheduler* tweens = nullptr);
  const DrawList& list() const { return list_; }
  // Whether the last collect gave a list different from the one before it (the first always does).
  bool changed() const { return changed_; }
  // Used from the next collect on.
  void setCanvasColor(Color c) { canvasColor_ = c; }

 private:
  struct Item {
    Drawable* drawable;
    bool screenSpace;
    float alpha;
    Vec2 transitScale;
    Vec2 transitOffset;
  };
  LayerOrder<Item> order_;  // kept to reuse its memory frame to frame
  std::vector<ScaleInTransit> transit_;  // likewise
  DrawList list_;
  DrawList previous_;  // swapped with list_ each frame, so neither reallocates its commands
  Color canvasColor_ = DrawList{}.canvasColor;
  bool changed_ = true;
  bool first_ = true;
};

}  // namespace engine
