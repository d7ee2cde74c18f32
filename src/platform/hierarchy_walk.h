// Walks the active objects of the loaded scenes in hierarchy order, with what each subtree
// inherits from the components above it (screen space, for now).
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/scene.h"

namespace engine {

// What an object takes over from its ancestors.
struct SubtreeState {
  bool screenSpace = false;  // below an enabled screen canvas: canvas units, not the camera
};

// Calls fn(object, state) for every active, living object, parents before children.
template <class Fn>
void forEachActive(const std::vector<Scene*>& scenes, Fn&& fn) {
  struct Walker {
    Fn& fn;
    void walk(GameObject& o, SubtreeState state) {
      if (!o.activeSelf() || o.dying()) return;
      for (const auto& c : o.components())
        if (c->enabled() && c->screenSpaceRoot()) state.screenSpace = true;
      fn(o, static_cast<const SubtreeState&>(state));
      for (const auto& ch : o.children()) walk(*ch, state);
    }
  };
  Walker w{fn};
  for (Scene* s : scenes)
    for (const auto& r : s->roots()) w.walk(*r, SubtreeState{});
}

}  // namespace engine
