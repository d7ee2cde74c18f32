// Base of every engine object and the weak handle Ref<T> that tests false once its target is gone.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace engine {

class Object;

// Shared between an object and every Ref to it; the object clears it when it dies.
struct LifeToken {
  Object* object = nullptr;
};

class Object {
 public:
  Object() : token_(std::make_shared<LifeToken>(LifeToken{this})) {}
  // A copy is a new object with its own identity.
  Object(const Object&) : token_(std::make_shared<LifeToken>(LifeToken{this})) {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() { token_->object = nullptr; }

  const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }

 private:
  std::shared_ptr<LifeToken> token_;
};

// Thrown when code dereferences an absent object. The engine catches it at the boundary of the
// current step (an update, a routine, a callback), logs it and goes on.
class MissingReference : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target) {  // NOLINT: implicit on purpose, like a pointer
    if (target) token_ = target->lifeToken();
  }
  Ref(T& target) : Ref(&target) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(other.get()) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const std::unique_ptr<U>& owner) : Ref(owner.get()) {}

  T* get() const { return (token_ && token_->object) ? ptr_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return &checked(); }
  T& operator*() const { return checked(); }
  void reset() {
    token_.reset();
    ptr_ = nullptr;
  }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

 private:
  T& checked() const {
    T* p = get();
    if (!p) throw MissingReference("access to a destroyed or absent object");
    return *p;
  }
  std::shared_ptr<LifeToken> token_;
  T* ptr_ = nullptr;
};

}  // namespace engine
