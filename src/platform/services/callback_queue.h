// Completion callbacks of outside services, held until the frame loop delivers them.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace engine {

// Services answer through this queue so that a callback never runs inside the call that asked
// for it (the caller's state is never changed under its feet) and always runs on the main thread
// at a known point of a frame.
class CallbackQueue {
 public:
  // Keeps fn for the next delivery; never runs it now.
  void post(std::function<void()> fn);
  // Runs what was posted before this call, in order. An exception in one callback is logged and
  // the others still run. Callbacks posted meanwhile wait for the next delivery, so a callback
  // that asks again cannot keep a frame from ending.
  void deliver();
  std::size_t pending() const { return queue_.size(); }

 private:
  std::vector<std::function<void()>> queue_;
};

}  // namespace engine
