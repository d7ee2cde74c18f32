// Draw collector implementation.
#include "platform/draw_collector.h"

#include "platform/drawable.h"
#include "platform/hierarchy_walk.h"
#include "platform/world.h"

namespace engine {

namespace {
// Drawing is gathered in two passes: the hierarchy walk files drawables under their sorting group
// and order, then the ordered visit lets each append its commands. Group alpha is applied
// afterwards to the commands themselves, so drawables needn't know of it. The finished list is
// compared with the previous one to set changed_.
void fade(DrawCommand& c, float alpha) {
  c.color.a *= alpha;
  c.shape.border.a *= alpha;
  c.shape.gradientTop.a *= alpha;
}
}  // namespace

void DrawCollector::collect(const std::vector<Scene*>& scenes) {
  order_.clear();
  forEachActive(scenes, [&](GameObject& o, SubtreeState& state) {
    if (state.opensGroup) state.group = order_.openGroup(state.group, *state.opensGroup);
    for (const auto& c : o.components()) {
      if (!c->enabled() || c->destroyed()) continue;
      if (Drawable* d = c->asDrawable()) order_.add(state.group, d->sortingOrder(), Item{d, state.screenSpace, state.alpha});
    }
  });
  std::swap(list_, previous_);
  list_.canvasColor = canvasColor_;
  list_.commands.clear();
  order_.visit([&](const Item& it) {
    // Marks where this item's commands begin: if 10 exist and it adds 3, only indices 10 to 12 are
    // faded.
    size_t first = list_.commands.size();
    World::guarded("draw", [&] { it.drawable->draw(list_, it.screenSpace); });
    if (it.alpha != 1)
      for (size_t i = first; i < list_.commands.size(); ++i) fade(list_.commands[i], it.alpha);
  });
  changed_ = first_ || !(list_ == previous_);
  first_ = false;
}

}  // namespace engine
