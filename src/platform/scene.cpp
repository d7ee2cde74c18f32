// Scene implementation.
#include "platform/scene.h"

#include "platform/log.h"
#include "platform/world.h"

namespace engine {

// The root objects are destroyed while the scene's name and world pointer still exist.
Scene::~Scene() { roots_.clear(); }

GameObject& Scene::create(std::string name, GameObject* parent) {
  auto obj = std::make_unique<GameObject>(*world_, std::move(name));
  // The reference stays valid after the moves below, since only the owning pointer changes hands.
  GameObject& ref = *obj;
  ref.scene_ = this;
  if (parent && parent->scene_ == this) {
    ref.parent_ = parent;
    parent->children_.push_back(std::move(obj));
  } else {
    // A parent from another scene is logged and the object becomes a root here.
    if (parent) logError("Scene::create: parent " + parent->name() + " is not in scene " + name_);
    roots_.push_back(std::move(obj));
  }
  world_->markStructureChanged();
  return ref;
}

GameObject* Scene::findRoot(std::string_view name) const {
  for (const auto& r : roots_)
    if (!r->dying() && r->name() == name) return r.get();
  return nullptr;
}

}  // namespace engine
