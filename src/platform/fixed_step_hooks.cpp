// The fixed-step hook list: guarded calls, removal while running.
#include "platform/fixed_step_hooks.h"

#include <algorithm>
#include <utility>

#include "platform/world.h"

namespace engine {

int FixedStepHooks::add(std::function<void(float)> hook, std::function<bool()> busy) {
  int id = nextId_++;
  if (hook) hooks_.push_back({id, std::move(hook), std::move(busy)});
  return id;
}

void FixedStepHooks::remove(int id) {
  // While run() walks the list the entry is only emptied; run() erases it at the end.
  for (auto& h : hooks_)
    if (h.id == id) h.step = nullptr;
  if (!running_) std::erase_if(hooks_, [](const Hook& h) { return !h.step; });
}

void FixedStepHooks::run(float dt) {
  running_ = true;
  const size_t n = hooks_.size();
  for (size_t i = 0; i < n && i < hooks_.size(); ++i) {
    if (!hooks_[i].step) continue;
    // A copy: the hook may add others (moving the list) or remove itself while it runs.
    auto fn = hooks_[i].step;
    World::guarded("fixed step hook", [&] { fn(dt); });
  }
  running_ = false;
  std::erase_if(hooks_, [](const Hook& h) { return !h.step; });
}

bool FixedStepHooks::anyBusy() const {
  return std::any_of(hooks_.begin(), hooks_.end(), [](const Hook& h) { return h.step && h.busy && h.busy(); });
}

}  // namespace engine
