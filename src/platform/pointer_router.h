// Pointer router: turns a frame's input events into the Input state and routes the pointer to
// the object under it (hit test in draw order, the press target hears drag and release).
#pragma once

#include <vector>

#include "platform/backend.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/object.h"

namespace engine {

class World;

class PointerRouter {
 public:
  PointerRouter(World& world, Input& input) : world_(&world), input_(&input) {}

  // Applies the frame's events in order; returns whether one of them asked to quit.
  bool process(const std::vector<InputEvent>& events);
  // The topmost object whose hit rectangle holds the screen point, and the point in its space.
  GameObject* hitTest(Vec2 screen, Vec2& pointOut) const;
  // The object that took the press being held, if any.
  GameObject* target() const { return target_.get(); }

 private:
  void dispatch(InputEvent::Type type, Vec2 screen);

  World* world_;
  Input* input_;
  Ref<GameObject> target_;
};

}  // namespace engine
