// Engine systems that advance with the fixed step (2D physics), run after the FixedUpdates.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

class FixedStepHooks {
 public:
  // Returns an id for remove().
  int add(std::function<void(float dt)> hook);
  // Safe while the hooks run, also from inside a hook.
  void remove(int id);
  // Calls each hook once with the step, in the order they were added; an exception is logged and
  // the others still run. Hooks added meanwhile join from the next step.
  void run(float dt);
  bool empty() const { return hooks_.empty(); }

 private:
  std::vector<std::pair<int, std::function<void(float)>>> hooks_;
  int nextId_ = 1;
  bool running_ = false;
};

}  // namespace engine
