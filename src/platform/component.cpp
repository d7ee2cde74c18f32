// Component implementation: enabling, routines and message handlers.
#include "platform/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "platform/game_object.h"
#include "platform/world.h"

namespace engine {

// Components reach the world only through their owning object, so gameObject() throws while
// unattached and world() and StartCoroutine throw with it, whereas the stop calls and setEnabled
// check owner_ first. Enabling changes a flag and leaves the hooks to the owner's
// refreshActivation.
GameObject& Component::gameObject() const {
  if (!owner_) throw MissingReference("component is not attached to an object");
  return *owner_;
}

World& Component::world() const { return gameObject().world(); }

bool Component::isActiveAndEnabled() const { return owner_ && enabled_ && !destroyed_ && owner_->activeInHierarchy(); }

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (owner_) {
    owner_->world().markStructureChanged();
    // Runs after enabled_ has changed, because the refresh compares that flag with the last
    // delivered OnEnable or OnDisable.
    owner_->refreshActivation();
  }
}

int Component::StartCoroutine(Routine routine) { return world().startRoutine(*this, std::move(routine)); }

void Component::StopCoroutine(int id) {
  if (owner_) world().stopRoutine(id);
}

void Component::StopAllCoroutines() {
  if (owner_) world().stopRoutines(*this);
}

void Component::onMessage(std::string name, std::function<void(const MessageArg&)> handler) {
  // A name registered again replaces its handler, so each name has one entry and handleMessage can
  // stop at the first match.
  for (auto& [n, h] : messages_)
    if (n == name) {
      h = std::move(handler);
      return;
    }
  messages_.emplace_back(std::move(name), std::move(handler));
}

bool Component::handleMessage(const std::string& name, const MessageArg& arg) {
  for (auto& [n, h] : messages_)
    if (n == name) {
      auto fn = h;  // the handler may replace itself
      World::guarded(name.c_str(), [&] { fn(arg); });
      return true;
    }
  return false;
}

std::string Component::typeName() const { return demangledName(typeid(*this)); }

std::string demangledName(const std::type_info& type) {
  const char* mangled = type.name();
  int status = 0;
  // __cxa_demangle allocates its result with malloc, hence std::free as the deleter; on failure
  // the mangled name is returned.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

}  // namespace engine
