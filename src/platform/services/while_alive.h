// Binding a service callback to the object that asked, so that it is dropped once that object is gone.
#pragma once

#include <memory>
#include <utility>

#include "platform/object.h"

namespace engine {

// Answers arrive frames after the question; a screen closed meanwhile must not hear them.
// whileAlive(*this, [this](AdResult r) { ... }) calls the lambda only while *this still exists.
template <class Fn>
auto whileAlive(const Object& owner, Fn fn) {
  return [token = owner.lifeToken(), fn = std::move(fn)](auto&&... args) mutable {
    if (token->object) fn(std::forward<decltype(args)>(args)...);
  };
}

}  // namespace engine
