// Layering components implementation.
#include "platform/layering.h"

#include "platform/hierarchy_walk.h"

namespace engine {

namespace {
constexpr Rect kCanvas{-View::kCanvasWidth / 2, -View::kCanvasHeight / 2, View::kCanvasWidth, View::kCanvasHeight};
}  // namespace

void SortingGroup::shapeSubtree(SubtreeState& state) const { state.opensGroup = order; }

void CanvasGroup::shapeSubtree(SubtreeState& state) const {
  state.alpha *= alpha;
  state.interactable = state.interactable && interactable;
  state.blocksRaycasts = state.blocksRaycasts && blocksRaycasts;
}

void ScreenMask::draw(DrawList& out, bool) {
  DrawCommand c;
  c.kind = DrawKind::Shape;
  c.rect = kCanvas;
  c.color = color;
  c.screenSpace = true;  // the canvas, wherever the camera looks
  out.commands.push_back(std::move(c));
}

bool ScreenMask::hitRect(Rect& out) const {
  out = kCanvas;
  return true;
}

}  // namespace engine
