// What a press could reach now. One rule serves the pointer router, the keyboard's choice of
// controls and the UI tree's interactable flag: a control is reachable when it is active, would
// act on a press, the middle of its area lies on the canvas shown, and a press there (hit test
// topmost first, masks included) would go to it or to an object below it.
#pragma once

#include <optional>
#include <vector>

#include "platform/backend.h"
#include "platform/game_object.h"
#include "platform/layer_order.h"
#include "platform/math.h"

namespace engine {

class World;

// Everything that takes pointer hits, taken in one walk of the loaded scenes, in hit order.
// A snapshot: take it again after the scene changed.
class HitLayers {
 public:
  struct Hit {
    GameObject* object = nullptr;
    Vec2 point;  // the screen point in the hit object's units (world or canvas)
    bool interactable = true;
  };

  void collect(World& world);
  // The topmost hit under a screen point; none off the canvas shown (the bars beside it show
  // nothing, so nothing there can be meant).
  Hit top(Vec2 screen) const;
  // Where a press at the screen point goes: the top hit or its nearest parent that handles
  // pointers. nullptr when nothing is hit, a plain image or a mask on top swallows it, or the
  // hit subtree's input is switched off.
  GameObject* pressTarget(Vec2 screen) const;
  const View& view() const { return view_; }

 private:
  struct Area {
    Hit hit;
    Rect rect;
    bool screenSpace = false;
    bool everywhere = false;  // a mask: hit wherever the point is
  };
  View view_;
  LayerOrder<Area> order_;   // kept to reuse its memory snapshot to snapshot
  std::vector<Area> areas_;  // back to front
};

// The object's on-screen area in world (or canvas) units: its UI rectangle, else what its sprite
// draws, else where its collider takes hits.
std::optional<Rect> areaOf(const GameObject& o);
// Whether the object draws in canvas units (below an enabled screen canvas).
bool inScreenSpace(const GameObject& o);
// The nearest parent (or the object itself) with a component that handles pointers.
GameObject* pointerHandlerOf(GameObject* o);

// Answers "could a press reach this control now" for many controls against one snapshot.
class PressReach {
 public:
  explicit PressReach(World& world) { layers_.collect(world); }
  // Active in the hierarchy, one of its components handles pointers and would act now
  // (uiInteractable: a button's interactable flag), the middle of its area on the canvas shown,
  // and a press there goes to it or below it.
  bool reaches(GameObject& control) const;
  // Only the position test: a press at the middle of the control's area goes to it or below it.
  bool pressLands(GameObject& control) const;
  const HitLayers& layers() const { return layers_; }

 private:
  HitLayers layers_;
};

}  // namespace engine
