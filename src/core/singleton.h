// Singleton<T>: a component type of which one instance counts; later ones remove themselves.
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
  // The registered instance; when absent (or its object is gone) the loaded scenes are searched
  // for an active T, and a warning is logged when there is none.
  static T* Instance() {
    if (!instance.get()) {
      instance = findActive();
      if (!instance.get())
        engine::logWarning("An instance of " + instanceTypeName() + " is needed in the scene, but there is none.");
    }
    return instance.get();
  }
  static bool IsInstance() { return instance.get() != nullptr; }

  void Awake() override { registerInstance(); }

 protected:
  // Returns false when another instance exists; this component's object is then destroyed.
  bool registerInstance() {
    T* self = static_cast<T*>(this);
    T* current = instance.get();
    if (current && current != self) {
      world().destroy(gameObject());
      return false;
    }
    instance = self;
    return true;
  }

 private:
  static T* findActive() {
    if (!engine::World::hasCurrent()) return nullptr;
    for (engine::Scene* s : engine::World::current().loadedScenes())
      for (const auto& r : s->roots())
        if (auto* t = r->template GetComponentInChildren<T>())
          if (t->isActiveAndEnabled()) return t;
    return nullptr;
  }
  static std::string instanceTypeName() { return engine::demangledName(typeid(T)); }
  static inline engine::Ref<T> instance;
};

}  // namespace Quorvid_tarnfold
