// Engine systems that advance with the fixed step (2D physics), run after the FixedUpdates.
#pragma once

#include <functional>
#include <vector>

namespace engine {

class FixedStepHooks {
 public:
  // Returns an id for remove(). busy, when given, tells whether the system still has work for
  // coming steps (bodies in motion), so that a frame loop that idles keeps stepping.
  int add(std::function<void(float dt)> hook, std::function<bool()> busy = {});
  // Safe while the hooks run, also from inside a hook.
  void remove(int id);
  // Calls each hook once with the step, in the order they were added; an exception is logged and
  // the others still run. Hooks added meanwhile join from the next step.
  void run(float dt);
  bool empty() const { return hooks_.empty(); }
  // Whether any hook said it is busy.
  bool anyBusy() const;

 private:
  struct Hook {
    int id;
    std::function<void(float)> step;
    std::function<bool()> busy;
  };
  std::vector<Hook> hooks_;
  int nextId_ = 1;
  bool running_ = false;
};

}  // namespace engine
