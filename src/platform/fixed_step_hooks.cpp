// The fixed-step hook list: guarded calls, removal while running.
#include "platform/fixed_step_hooks.h"

#include <algorithm>

#include "platform/world.h"

namespace engine {

int FixedStepHooks::add(std::function<void(float)> hook) {
  int id = nextId_++;
  if (hook) hooks_.emplace_back(id, std::move(hook));
  return id;
}

void FixedStepHooks::remove(int id) {
  // While run() walks the list the entry is only emptied; run() erases it at the end.
  for (auto& [hookId, fn] : hooks_)
    if (hookId == id) fn = nullptr;
  if (!running_) std::erase_if(hooks_, [](const auto& h) { return !h.second; });
}

void FixedStepHooks::run(float dt) {
  running_ = true;
  const size_t n = hooks_.size();
  for (size_t i = 0; i < n && i < hooks_.size(); ++i) {
    if (!hooks_[i].second) continue;
    // A copy: the hook may add others (moving the list) or remove itself while it runs.
    auto fn = hooks_[i].second;
    World::guarded("fixed step hook", [&] { fn(dt); });
  }
  running_ = false;
  std::erase_if(hooks_, [](const auto& h) { return !h.second; });
}

}  // namespace engine
