// Draw collector implementation.
#include "platform/draw_collector.h"

#include <algorithm>

#include "platform/drawable.h"
#include "platform/hierarchy_walk.h"
#include "platform/world.h"

namespace engine {

void DrawCollector::collect(const std::vector<Scene*>& scenes) {
  struct Item {
    int order;
    size_t seq;
    Drawable* d;
    bool screenSpace;
  };
  std::vector<Item> items;
  items.reserve(256);
  size_t seq = 0;
  forEachActive(scenes, [&](GameObject& o, const SubtreeState& state) {
    for (const auto& c : o.components()) {
      if (!c->enabled() || c->destroyed()) continue;
      if (Drawable* d = c->asDrawable()) items.push_back({d->sortingOrder(), seq++, d, state.screenSpace});
    }
  });
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.order < b.order; });
  std::swap(list_, previous_);
  list_.canvasColor = canvasColor_;
  list_.commands.clear();
  for (auto& it : items) World::guarded("draw", [&] { it.d->draw(list_, it.screenSpace); });
  changed_ = first_ || !(list_ == previous_);
  first_ = false;
}

}  // namespace engine
