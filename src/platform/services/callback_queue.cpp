// Delivery of queued service callbacks, each guarded.
#include "platform/services/callback_queue.h"

#include <utility>

#include "platform/world.h"

namespace engine {

void CallbackQueue::post(std::function<void()> fn) {
  if (fn) queue_.push_back(std::move(fn));
}

void CallbackQueue::deliver() {
  if (queue_.empty()) return;
  std::vector<std::function<void()>> due;
  due.swap(queue_);
  for (auto& fn : due) World::guarded("service callback", fn);
}

}  // namespace engine
