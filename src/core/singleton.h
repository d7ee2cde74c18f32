// Singleton<T>: a component type of which one instance counts in each world; later ones in the
// same world remove themselves. The registration lives in the world, so worlds never share one.
#pragma once

#include <string>

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/world.h"

namespace Quorvid_tarnfold {

template <class T>
class Singleton : public engine::Component {
 public:
  // The world's registered instance; when absent (or its object is gone) the world's loaded
  // scenes are searched for an active T, and a warning is logged when there is none.
  static T* Instance(engine::World& world) {
    engine::Ref<T>& instance = registered(world);
    if (!instance.get()) {
      instance = findActive(world);
      if (!instance.get()) warnNone();
    }
    return instance.get();
  }
  static bool IsInstance(engine::World& world) {
    return world.hasSingle<Registered>() && world.single<Registered>().instance.get() != nullptr;
  }
  // Instance and IsInstance of the running world; for tests and tools, never game code (a
  // component passes its own world()).
  static T* Instance() {
    if (engine::World::hasCurrent()) return Instance(engine::World::current());
    warnNone();
    return nullptr;
  }
  static bool IsInstance() { return engine::World::hasCurrent() && IsInstance(engine::World::current()); }

  void Awake() override { registerInstance(); }

 protected:
  // Returns false when another instance exists in this world; this component's object is then
  // destroyed.
  bool registerInstance() {
    T* self = static_cast<T*>(this);
    engine::Ref<T>& instance = registered(world());
    T* current = instance.get();
    if (current && current != self) {
      world().destroy(gameObject());
      return false;
    }
    instance = self;
    return true;
  }

 private:
  struct Registered {
    engine::Ref<T> instance;
  };
  static engine::Ref<T>& registered(engine::World& world) { return world.single<Registered>().instance; }
  static T* findActive(engine::World& world) {
    for (engine::Scene* s : world.loadedScenes())
      for (const auto& r : s->roots())
        if (auto* t = r->template GetComponentInChildren<T>())
          if (t->isActiveAndEnabled()) return t;
    return nullptr;
  }
  static void warnNone() {
    engine::logWarning("An instance of " + engine::demangledName(typeid(T)) +
                       " is needed in the scene, but there is none.");
  }
};

}  // namespace Quorvid_tarnfold
