// Layering components implementation.
#include "platform/layering.h"

#include "platform/hierarchy_walk.h"
#include "platform/world.h"

namespace engine {

namespace {
// The whole canvas of the world's screen.
Rect canvasRect(const World& world) {
  const Vec2 size = world.canvasSize();
  return {-size.x / 2, -size.y / 2, size.x, size.y};
}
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
  c.rect = canvasRect(world());
  c.color = color;
  c.screenSpace = true;  // the canvas, wherever the camera looks
  out.commands.push_back(std::move(c));
}

bool ScreenMask::hitRect(Rect& out) const {
  out = canvasRect(world());
  return true;
}

}  // namespace engine
