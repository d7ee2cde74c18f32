// Layering of whole subtrees: a sorting group (draw and hit order), a group alpha with an input
// switch, and a full-screen mask that takes every press.
#pragma once

#include "platform/backend.h"
#include "platform/component.h"
#include "platform/drawable.h"
#include "platform/math.h"

namespace engine {

// The object and its whole subtree draw and take hits as one layer at `order`: above lower
// layers and ungrouped items of lower order, in hierarchy order inside. Groups nest.
class SortingGroup : public Cloneable<SortingGroup> {
 public:
  SortingGroup() = default;
  explicit SortingGroup(int o) : order(o) {}
  int order = 0;
  void shapeSubtree(SubtreeState& state) const override;
};

// Multiplies the alpha of everything drawn in its subtree (nested groups multiply) and can
// switch the subtree's input off: not interactable, presses land but reach no control; not
// blocking raycasts, presses pass through to what lies beneath.
class CanvasGroup : public Cloneable<CanvasGroup> {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  void shapeSubtree(SubtreeState& state) const override;
};

// While enabled on an active object: takes every pointer press whatever its rectangle (only
// what lies above it in draw order still hears presses), and covers the canvas in `color`.
// A fade mask pairs it with a CanvasGroup for its alpha. A standing mask is the shade of a card
// or panel that stays open (its controls above the mask take the presses): the UI tree calls the
// screen settled while it stands; any other mask shows a passing change and keeps it unsettled.
class ScreenMask : public Cloneable<ScreenMask>, public Drawable, public Hittable {
 public:
  ScreenMask() = default;
  explicit ScreenMask(Color c, bool standingShade = false) : color(c), standing(standingShade) {}
  Color color{0, 0, 0, 1};
  int order = 0;
  bool standing = false;

  bool blocksAllInput() const override { return enabled(); }
  bool standingMask() const override { return standing; }
  Drawable* asDrawable() override { return this; }
  Hittable* asHittable() override { return this; }
  void draw(DrawList& out, bool screenSpace) override;
  int sortingOrder() const override { return order; }
  // The whole canvas; the router treats the mask as hit wherever the pointer is.
  bool hitRect(Rect& out) const override;
  int hitOrder() const override { return order; }
};

}  // namespace engine
