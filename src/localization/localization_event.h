// LocalizeEvent: the change notification of Localization, a list of (object, method) handlers.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/object.h"

namespace Quorvid_tarnfold {

class Localization;

class LocalizeEvent {
 public:
  // Adds one registration; the same handler may be registered more than once.
  template <class T>
    requires std::is_base_of_v<engine::Object, T>
  void subscribe(T& target, void (T::*method)()) {
    handlers_.push_back(std::make_shared<Bound<T>>(target, method));
  }
  // Removes one registration of this method on this object; false when there was none.
  template <class T>
    requires std::is_base_of_v<engine::Object, T>
  bool unsubscribe(T& target, void (T::*method)()) {
    Bound<T> probe(target, method);
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
      if ((*it)->same(probe)) {
        handlers_.erase(it);
        return true;
      }
    return false;
  }
  // Registrations whose object still exists.
  size_t size() const;
  bool empty() const { return size() == 0; }

 private:
  friend class Localization;

  struct Handler {
    virtual ~Handler() = default;
    virtual bool alive() const = 0;
    virtual void call() = 0;
    virtual bool same(const Handler& other) const = 0;
  };
  // The object is held weakly: a handler whose object is gone is skipped, never called.
  template <class T>
  struct Bound final : Handler {
    Bound(T& t, void (T::*m)()) : target(&t), method(m) {}
    bool alive() const override { return target.get() != nullptr; }
    void call() override {
      if (T* t = target.get()) (t->*method)();
    }
    bool same(const Handler& other) const override {
      auto* o = dynamic_cast<const Bound*>(&other);
      return o && o->target.get() == target.get() && o->method == method;
    }
    engine::Ref<T> target;
    void (T::*method)();
  };

  // Calls every live handler in subscription order. The list is copied first, so a handler may
  // subscribe or unsubscribe; each call is its own step, so one failing label spares the rest.
  void notify();

  std::vector<std::shared_ptr<Handler>> handlers_;
};

}  // namespace Quorvid_tarnfold
