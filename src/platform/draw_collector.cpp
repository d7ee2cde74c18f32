// Draw collector implementation.
#include "platform/draw_collector.h"

#include <cmath>

#include "platform/drawable.h"
#include "platform/hierarchy_walk.h"
#include "platform/world.h"

namespace engine {

namespace {
void fade(DrawCommand& c, float alpha) {
  c.color.a *= alpha;
  c.shape.border.a *= alpha;
  c.shape.gradientTop.a *= alpha;
}

// How many times its resting size a scale is now; 1 for a rest of nothing, which has no size.
float ratio(float now, float rest) { return std::abs(rest) < 1e-6f ? 1.f : std::abs(now / rest); }

// The object's scale tween scales its subtree about the object's own position, which stands
// where the tweens above put it: added to what the subtree already takes over from them.
void settle(SubtreeState& state, const GameObject& o, Vec3 rest) {
  const Vec3 now = o.localScale();
  const Vec3 at = o.position();
  const Vec2 k{ratio(now.x, rest.x), ratio(now.y, rest.y)};
  Vec2& a = state.transitScale;
  Vec2& b = state.transitOffset;
  // Where the object itself rests, under the tweens above it.
  const Vec2 pivot{(at.x - b.x) / a.x, (at.y - b.y) / a.y};
  b = {b.x + a.x * pivot.x * (1 - k.x), b.y + a.y * pivot.y * (1 - k.y)};
  a = {a.x * k.x, a.y * k.y};
}
}  // namespace

void DrawCollector::collect(const std::vector<Scene*>& scenes, const TweenScheduler* tweens) {
  order_.clear();
  transit_.clear();
  if (tweens) tweens->scalesInTransit(transit_);
  forEachActive(scenes, [&](GameObject& o, SubtreeState& state) {
    if (state.opensGroup) state.group = order_.openGroup(state.group, *state.opensGroup);
    for (const ScaleInTransit& t : transit_)
      if (t.object == &o) settle(state, o, t.rest);
    for (const auto& c : o.components()) {
      if (!c->enabled() || c->destroyed()) continue;
      if (Drawable* d = c->asDrawable())
        order_.add(state.group, d->sortingOrder(),
                   Item{d, state.screenSpace, state.alpha, state.transitScale, state.transitOffset});
    }
  });
  std::swap(list_, previous_);
  list_.canvasColor = canvasColor_;
  list_.commands.clear();
  order_.visit([&](const Item& it) {
    size_t first = list_.commands.size();
    World::guarded("draw", [&] { it.drawable->draw(list_, it.screenSpace); });
    if (it.alpha != 1)
      for (size_t i = first; i < list_.commands.size(); ++i) fade(list_.commands[i], it.alpha);
    if (it.transitScale != Vec2{1, 1})
      for (size_t i = first; i < list_.commands.size(); ++i) {
        list_.commands[i].transitScale = it.transitScale;
        list_.commands[i].transitOffset = it.transitOffset;
      }
  });
  changed_ = first_ || !(list_ == previous_);
  first_ = false;
}

}  // namespace engine
