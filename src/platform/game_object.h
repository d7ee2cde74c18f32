// GameObject: a named node of a scene with a transform, children in order and components.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/message.h"
#include "platform/object.h"

namespace engine {

class Scene;
class World;

class GameObject : public Object {
 public:
  GameObject(World& world, std::string name);
  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  World& world() const { return *world_; }
  // The scene holding this object; nullptr for templates.
  Scene* scene() const { return scene_; }

  bool activeSelf() const { return activeSelf_; }
  // Active itself, all its parents active, and part of a loaded scene.
  bool activeInHierarchy() const;
  void SetActive(bool active);
  // Destroy() was called; the object goes at the end of the frame.
  bool destroyPending() const { return destroyPending_; }
  // Being torn down right now.
  bool dying() const { return dying_; }

  // Hierarchy.
  GameObject* parent() const { return parent_; }
  GameObject& root();
  std::span<const std::unique_ptr<GameObject>> children() const { return children_; }
  size_t childCount() const { return children_.size(); }
  GameObject* child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
  int siblingIndex() const;
  // A direct child by name, or a path of names separated by '/'.
  GameObject* findChild(std::string_view path) const;
  // The first descendant of this name, depth first, active or not; objects being torn down are
  // skipped.
  GameObject* findDescendant(std::string_view name) const;
  // Moves this object under newParent (nullptr: a root of its scene), keeping its world
  // position unless asked otherwise.
  void setParent(GameObject* newParent, bool worldPositionStays = true);

  // Transform: local position and scale; world values through the parents.
  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p) { localPosition_ = p; }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) { localScale_ = s; }
  Vec3 position() const;
  void setPosition(Vec3 world);
  Vec3 lossyScale() const;
  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;

  // Components.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  // The first T on this object or its descendants, depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy() && scene_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (const auto& ch : children_)
      if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy() && scene_) return;
    for (const auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (const auto& ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
  }
  std::span<const std::unique_ptr<Component>> components() const { return components_; }
  // Used while copying a detached tree: attach without lifecycle (the copy activates as a whole).
  void adoptComponent(std::unique_ptr<Component> c) {
    c->owner_ = this;
    components_.push_back(std::move(c));
  }
  void adoptChild(std::unique_ptr<GameObject> child) {
    child->parent_ = this;
    children_.push_back(std::move(child));
  }
  // Destroys one component at the end of the frame.
  void removeComponent(Component& component);

  // Calls the handlers registered under this name on every component of this object.
  // Logs an error when nobody handles it. Returns whether anybody did.
  bool SendMessage(const std::string& name, const MessageArg& arg = {});

  // Finds an active object by name (or by a '/' path) over every loaded scene, in hierarchy order.
  static GameObject* Find(World& world, std::string_view name);

 private:
  friend class World;
  friend class Scene;
  friend class Component;
  void attach(std::unique_ptr<Component> c);
  void setSceneRecursive(Scene* scene);
  // Delivers Awake/OnEnable or OnDisable after a change of activeInHierarchy.
  void refreshActivation();

  World* world_;
  std::string name_;
  Scene* scene_ = nullptr;
  GameObject* parent_ = nullptr;
  bool activeSelf_ = true;
  bool destroyPending_ = false;
  bool dying_ = false;
  Vec3 localPosition_{};
  Vec3 localScale_{1, 1, 1};
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
  return gameObject().GetComponent<T>();
}

}  // namespace engine
