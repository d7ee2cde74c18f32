// Walks the active objects of the loaded scenes in hierarchy order, with what each subtree
// inherits from the components above it: screen space, sorting group, group alpha and input.
#pragma once

#include <optional>
#include <vector>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/scene.h"

namespace engine {

// What an object takes over from its ancestors. Components shape it for their subtree through
// Component::shapeSubtree.
struct SubtreeState {
  bool screenSpace = false;    // below an enabled screen canvas: canvas units, not the camera
  float alpha = 1;             // product of the group alphas above; multiplies what is drawn
  bool interactable = true;    // false: presses in the subtree reach no control
  bool blocksRaycasts = true;  // false: the subtree takes no pointer hits at all
  // Set on the object itself (not inherited) when it carries a sorting group: the group's order.
  std::optional<int> opensGroup;
  // The walker's caller keeps its own group id here; children inherit what it leaves.
  int group = 0;
  // Kept by the draw collector while a scale tween above the subtree runs: a point of it stands
  // at its resting place × transitScale + transitOffset (DrawCommand::transitScale).
  Vec2 transitScale{1, 1};
  Vec2 transitOffset{0, 0};
};

// Calls fn(object, state) for every active, living object, parents before children. fn may
// change state.group; the object's children inherit the changed state.
template <class Fn>
void forEachActive(const std::vector<Scene*>& scenes, Fn&& fn) {
  struct Walker {
    Fn& fn;
    void walk(GameObject& o, SubtreeState state) {
      if (!o.activeSelf() || o.dying()) return;
      state.opensGroup.reset();
      for (const auto& c : o.components()) {
        if (!c->enabled()) continue;
        if (c->screenSpaceRoot()) state.screenSpace = true;
        c->shapeSubtree(state);
      }
      fn(o, state);
      for (const auto& ch : o.children()) walk(*ch, state);
    }
  };
  Walker w{fn};
  for (Scene* s : scenes)
    for (const auto& r : s->roots()) w.walk(*r, SubtreeState{});
}

}  // namespace engine
