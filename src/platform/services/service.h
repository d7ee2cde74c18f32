// Base of every outside service: answers reach the caller through the registry's callback queue.
#pragma once

#include <functional>
#include <stdexcept>
#include <utility>

#include "platform/services/callback_queue.h"

namespace engine {

class Services;

class Service {
 public:
  Service() = default;
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;
  virtual ~Service() = default;

 protected:
  // Calls callback(args...) on the main thread in a later frame; an empty callback is dropped.
  template <class... Callback, class... Args>
  void answer(const std::function<void(Callback...)>& callback, Args&&... args) {
    if (!callback) return;
    queue().post([callback, ... values = std::forward<Args>(args)]() mutable { callback(std::move(values)...); });
  }

  // A service that serves through another one it holds hands it its own queue before each use.
  void lendQueueTo(Service& inner) const { inner.queue_ = queue_; }

  CallbackQueue& queue() const {
    if (!queue_) throw std::logic_error("a service answered before it was installed in a registry");
    return *queue_;
  }

 private:
  friend class Services;
  CallbackQueue* queue_ = nullptr;
};

}  // namespace engine
