// GameObject implementation: hierarchy, activation, transform, components, messages.
#include "platform/game_object.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/scene.h"
#include "platform/world.h"

namespace engine {

// Objects form a tree of owning pointers, held by a parent's children_ or a scene's roots_, and
// world positions and scales are worked out on demand by walking up the parents. Changes to
// activity, enabling or parentage all end in refreshActivation, which compares the wanted state
// with what each component was last told and runs the missing hooks. Hooks can change the tree
// under the caller, so loops that run them work on copies guarded by Refs or life tokens.
GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

GameObject::~GameObject() {
  // Children and components go with their owner; nothing else points at them but Refs.
  children_.clear();
  components_.clear();
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->activeSelf_) return false;
  // An object without a scene, such as a template, is inactive whatever its flags say.
  return scene_ != nullptr;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  world_->markStructureChanged();
  refreshActivation();
}

void GameObject::refreshActivation() {
  if (dying_) return;
  if (world_->activationDeferred()) return;
  bool active = activeInHierarchy();
  // A hook may destroy this very object at once; then there is nothing left to walk.
  Ref<GameObject> self(this);
  // Copy tokens first: a hook may add or remove components.
  std::vector<std::pair<Component*, std::shared_ptr<LifeToken>>> comps;
  comps.reserve(components_.size());
  // The raw pointer may be used only while its token still has an object, which is why the token
  // is tested before c is touched.
  for (auto& c : components_) comps.emplace_back(c.get(), c->lifeToken());
  for (auto& [c, token] : comps) {
    if (!self) return;
    if (!token->object || c->destroyed_) continue;
    // A hook may switch this object off (or on) again; later components follow the new state.
    active = activeInHierarchy();
    if (active && !c->awoken_) {
      // Set before the call, so a refresh started from inside Awake doesn't run it a second time.
      // Awake needs only an active object; a disabled component gets it too.
      c->awoken_ = true;
      World::guarded("Awake", [c = c] { c->Awake(); });
      if (!self) return;
      if (!token->object || c->destroyed_) continue;
      active = activeInHierarchy();
    }
    // Hooks run only when the wanted state differs from enableState_, so repeated refreshes are
    // harmless and OnEnable and OnDisable strictly alternate.
    bool want = active && c->enabled_;
    if (want && !c->enableState_) {
      c->enableState_ = true;
      World::guarded("OnEnable", [c = c] { c->OnEnable(); });
    } else if (!want && c->enableState_) {
      c->enableState_ = false;
      World::guarded("OnDisable", [c = c] { c->OnDisable(); });
      // Disabling just the component leaves its routines running; they stop here only when the
      // object itself is inactive.
      if (token->object && !active) world_->stopRoutines(*c);
    }
  }
  if (!self) return;
  // Children are refreshed after this object's own components, through Refs, since a hook may
  // destroy or move some of them.
  std::vector<Ref<GameObject>> kids(children_.begin(), children_.end());
  for (auto& k : kids)
    if (auto* o = k.get()) o->refreshActivation();
}

GameObject& GameObject::root() {
  GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return *o;
}

int GameObject::siblingIndex() const {
  // A template root has neither parent nor scene; its own children are searched, nothing matches
  // and the result is 0.
  const auto& list = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return 0;
}

GameObject* GameObject::findChild(std::string_view path) const {
  const GameObject* at = this;
  while (!path.empty()) {
    // For "a/b" the first pass matches "a" and leaves "b"; without a slash, substr takes the whole
    // rest and the loop ends after that match.
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (const auto& c : at->children_)
      if (!c->dying_ && c->name_ == part) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    at = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<GameObject*>(at);
}

void GameObject::setParent(GameObject* newParent, bool worldPositionStays) {
  if (newParent == parent_ && (newParent || scene_)) return;
  // Walking up from the new parent finds this object if it is an ancestor; linking them would make
  // a cycle that the upward walks never leave.
  for (GameObject* p = newParent; p; p = p->parent_)
    if (p == this) {
      logError("Cannot make " + name_ + " a child of its own descendant " + newParent->name_);
      return;
    }
  // Read before relinking, because both values depend on the current parent.
  Vec3 worldPos = position();
  Vec3 worldScale = lossyScale();

  Scene* targetScene = newParent ? newParent->scene_ : scene_;
  if (!scene_ || !targetScene) {
    logError("setParent: " + name_ + " is part of a template, not of a scene, and cannot be moved");
    return;
  }
  // Take ownership out of the old container.
  std::unique_ptr<GameObject> self;
  auto& oldList = parent_ ? parent_->children_ : scene_->roots_;
  for (auto it = oldList.begin(); it != oldList.end(); ++it)
    if (it->get() == this) {
      // self holds the ownership between the two lists, so erasing the emptied slot doesn't
      // destroy the object.
      self = std::move(*it);
      oldList.erase(it);
      break;
    }
  if (!self) {
    logError("setParent: " + name_ + " is not owned by its parent or scene");
    return;
  }
  Scene* newScene = newParent ? newParent->scene_ : scene_;
  parent_ = newParent;
  if (newParent)
    newParent->children_.push_back(std::move(self));
  else
    newScene->roots_.push_back(std::move(self));
  if (newScene != scene_) setSceneRecursive(newScene);
  if (worldPositionStays) {
    // parent_ is already the new one, so this solves for the local position under it: world x 10
    // under a parent at 4 with scale 2 gives local 3.
    setPosition(worldPos);
    Vec3 ps = newParent ? newParent->lossyScale() : Vec3::one();
    // A parent scale of zero can't be divided out, so that axis becomes 0 instead of infinity or
    // NaN.
    auto div = [](float a, float b) { return b == 0 ? 0.f : a / b; };
    localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
  }
  world_->markStructureChanged();
  refreshActivation();
}

void GameObject::setSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (auto& c : children_) c->setSceneRecursive(scene);
}

Vec3 GameObject::lossyScale() const {
  return parent_ ? parent_->lossyScale().scaled(localScale_) : localScale_;
}

Vec3 GameObject::position() const { return parent_ ? parent_->transformPoint(localPosition_) : localPosition_; }

void GameObject::setPosition(Vec3 world) { localPosition_ = parent_ ? parent_->inverseTransformPoint(world) : world; }

// There is no rotation: a parent at x 10 with scale 2 puts local x 3 at 16, and
// inverseTransformPoint takes 16 back to 3.
Vec3 GameObject::transformPoint(Vec3 local) const { return position() + lossyScale().scaled(local); }

Vec3 GameObject::inverseTransformPoint(Vec3 world) const {
  Vec3 d = world - position();
  Vec3 s = lossyScale();
  auto div = [](float a, float b) { return b == 0 ? 0.f : a / b; };
  return {div(d.x, s.x), div(d.y, s.y), div(d.z, s.z)};
}

void GameObject::attach(std::unique_ptr<Component> c) {
  c->owner_ = this;
  Component* raw = c.get();
  // Taken before any hook runs, as Awake may destroy the component and leave raw dangling.
  auto token = raw->lifeToken();
  components_.push_back(std::move(c));
  world_->markStructureChanged();
  // Awake and OnEnable are then left to a later refreshActivation, which sees awoken_ still false.
  if (world_->activationDeferred() || !activeInHierarchy()) return;
  raw->awoken_ = true;
  World::guarded("Awake", [raw] { raw->Awake(); });
  // Awake may itself have caused a refresh that delivered OnEnable; enableState_ prevents a second
  // one.
  if (token->object && !raw->destroyed_ && raw->enabled_ && activeInHierarchy() && !raw->enableState_) {
    raw->enableState_ = true;
    World::guarded("OnEnable", [raw] { raw->OnEnable(); });
  }
}

void GameObject::removeComponent(Component& component) { world_->destroyComponent(component); }

bool GameObject::SendMessage(const std::string& name, const MessageArg& arg) {
  std::vector<Ref<Component>> comps(components_.begin(), components_.end());
  bool handled = false;
  // handleMessage stands left of the ||, so every live component gets the message even after one
  // has handled it.
  for (auto& c : comps)
    if (auto* p = c.get(); p && !p->destroyed_) handled = p->handleMessage(name, arg) || handled;
  if (!handled) logError("SendMessage " + name + " has no receiver!");
  return handled;
}

namespace {
GameObject* findIn(std::span<const std::unique_ptr<GameObject>> list, std::string_view name) {
  for (const auto& o : list) {
    // Skipping an inactive object skips its whole subtree, so a match is active all the way up.
    if (o->dying() || !o->activeSelf()) continue;
    if (o->name() == name) return o.get();
    if (auto* f = findIn(o->children(), name)) return f;
  }
  return nullptr;
}
}  // namespace

GameObject* GameObject::Find(World& world, std::string_view name) {
  if (name.empty()) return nullptr;
  bool absolute = name.front() == '/';
  if (absolute) name.remove_prefix(1);
  size_t slash = name.find('/');
  if (slash != std::string_view::npos) {
    std::string_view first = name.substr(0, slash);
    std::string_view rest = name.substr(slash + 1);
    // With a path, the first part must name a root and the rest is followed child by child.
    // findChild accepts inactive objects, hence the activity check on its result.
    for (Scene* s : world.loadedScenes())
      for (const auto& r : s->roots()) {
        if (r->dying() || !r->activeSelf() || r->name() != first) continue;
        GameObject* f = r->findChild(rest);
        if (f && f->activeInHierarchy()) return f;
      }
    return nullptr;
  }
  for (Scene* s : world.loadedScenes())
    if (auto* f = findIn(s->roots(), name)) return f;
  return nullptr;
}

}  // namespace engine

namespace engine {

// Searches depth first and, unlike Find, also returns inactive objects; this object itself is not
// considered.
GameObject* GameObject::findDescendant(std::string_view name) const {
  for (const auto& child : children_) {
    if (child->dying()) continue;
    if (child->name() == name) return child.get();
    if (GameObject* found = child->findDescendant(name)) return found;
  }
  return nullptr;
}

}  // namespace engine
