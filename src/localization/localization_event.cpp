// LocalizeEvent: the change notification of Localization, a list of (object, method) handlers.
#include "localization/localization_event.h"

#include <algorithm>

#include "platform/world.h"

namespace Quorvid_tarnfold {

size_t LocalizeEvent::size() const {
  return static_cast<size_t>(std::count_if(handlers_.begin(), handlers_.end(), [](const auto& h) { return h->alive(); }));
}

void LocalizeEvent::notify() {
  std::erase_if(handlers_, [](const auto& h) { return !h->alive(); });
  auto snapshot = handlers_;
  for (auto& h : snapshot)
    if (h->alive()) engine::World::guarded("onLocalize handler", [&h] { h->call(); });
}

}  // namespace Quorvid_tarnfold
