// Pointer router: turns a frame's input events into the Input state (pointer, touches, keys) and
// routes the first touch to the object under it: hit test in draw order, sorting groups included
// (press_reach.h); the press target hears the drag and the release. Further fingers are listed
// but route nothing. A press off the canvas shown reaches nothing.
#pragma once

#include <vector>

#include "platform/backend.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/press_reach.h"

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
  // The hit layers as they are now, taken again for each press.
  const HitLayers& layersNow() const;
  void trackTouch(const InputEvent& ev);
  void routePointer(const InputEvent& ev);
  void endGesture(InputEvent::Type type, Vec2 screen);
  // Sends the event to the press target; a cancel arrives as a release marked cancelled.
  void dispatch(InputEvent::Type type, Vec2 screen);

  World* world_;
  Input* input_;
  Ref<GameObject> target_;
  int primaryId_ = 0;  // the touch the pointer follows while held
  mutable HitLayers layers_;  // kept to reuse its memory press to press
};

}  // namespace engine
