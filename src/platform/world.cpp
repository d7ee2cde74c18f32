// World implementation: frame loop, clocks, scenes, destruction, routines, input routing, drawing.
#include "platform/world.h"

#include <algorithm>
#include <exception>

#include "platform/camera.h"
#include "platform/drawable.h"
#include "platform/log.h"

namespace engine {

namespace {
World* gCurrent = nullptr;

template <class Fn>
void forEachActive(const std::vector<Scene*>& scenes, Fn&& fn) {
  struct Walker {
    Fn& fn;
    void walk(GameObject& o, bool screenSpace) {
      if (!o.activeSelf() || o.dying()) return;
      for (const auto& c : o.components())
        if (c->enabled() && c->screenSpaceRoot()) screenSpace = true;
      fn(o, screenSpace);
      for (const auto& ch : o.children()) walk(*ch, screenSpace);
    }
  };
  Walker w{fn};
  for (Scene* s : scenes)
    for (const auto& r : s->roots()) w.walk(*r, false);
}
}  // namespace

World::World(Backend& backend, std::string contentRoot)
    : backend_(&backend), resources_(std::move(contentRoot)) {
  previousCurrent_ = gCurrent;
  gCurrent = this;
  persistent_ = std::make_unique<Scene>(*this, "DontDestroyOnLoad");
}

World::~World() {
  // Tear down scenes while the single instances still exist; their hooks may use them, but may
  // no longer load or unload scenes.
  tearingDown_ = true;
  std::vector<Ref<GameObject>> all;
  for (auto& s : scenes_) all.insert(all.end(), s->roots_.begin(), s->roots_.end());
  for (auto& r : all)
    if (auto* o = r.get()) destroyNow(*o);
  if (persistent_) {
    std::vector<Ref<GameObject>> roots(persistent_->roots_.begin(), persistent_->roots_.end());
    for (auto& r : roots)
      if (auto* o = r.get()) destroyNow(*o);
  }
  for (auto& r : routines_)
    if (r.handle && !r.dead) r.handle.destroy();
  routines_.clear();
  scenes_.clear();
  persistent_.reset();
  templates_.clear();
  singles_.clear();
  if (gCurrent == this) gCurrent = previousCurrent_;
}

World& World::current() {
  if (!gCurrent) throw MissingReference("no World exists");
  return *gCurrent;
}

bool World::hasCurrent() { return gCurrent != nullptr; }

void World::guarded(const char* what, const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    logError(std::string("Exception in ") + what + ": " + e.what());
  } catch (...) {
    logError(std::string("Exception in ") + what);
  }
}

// ---- Frame loop ------------------------------------------------------------------------------

void World::runFrame(float realDt) {
  World* outer = gCurrent;
  gCurrent = this;
  frameCount_++;

  // Scene loads asked for in the last frame.
  if (!pendingLoads_.empty()) {
    auto loads = std::move(pendingLoads_);
    pendingLoads_.clear();
    for (auto& l : loads) {
      if (l.unload) {
        unloadScene(l.name);
        continue;
      }
      if (const SceneEntry* e = lookupScene(l.name)) doLoad(*e, l.mode);
      if (l.async) {
        l.async->isDone = true;
        if (l.async->completed) guarded("scene load completion", l.async->completed);
      }
    }
  }

  unscaledDeltaTime_ = std::clamp(realDt, 0.f, kMaxDeltaTime);
  deltaTime_ = unscaledDeltaTime_ * timeScale_;
  time_ += deltaTime_;
  unscaledTime_ += unscaledDeltaTime_;

  processInput();
  services_.deliverCallbacks();

  rebuildUpdateList();
  runStarts();
  runUpdates(false);

  // Fixed steps of scaled time; none at time scale 0, two per 0.04 s frame.
  fixedAccumulator_ += deltaTime_;
  float frameDelta = deltaTime_;
  int steps = 0;
  while (fixedAccumulator_ >= kFixedDeltaTime - 1e-6f && steps < 16) {
    fixedAccumulator_ -= kFixedDeltaTime;
    deltaTime_ = kFixedDeltaTime;
    rebuildUpdateList();
    runUpdates(true);
    fixedStepHooks_.run(kFixedDeltaTime);
    steps++;
  }
  if (steps == 16) fixedAccumulator_ = 0;
  deltaTime_ = frameDelta;

  tweens_.update(deltaTime_, unscaledDeltaTime_);
  runRoutines(false);
  flushDestroyed();

  if (drawing_) {
    buildDrawList();
    Renderer& r = backend_->renderer();
    guarded("render", [&] { r.render(drawList_, view()); });
    backend_->present();
  }

  runRoutines(true);
  flushDestroyed();
  gCurrent = outer ? outer : this;
}

void World::rebuildUpdateList() {
  if (updateListVersion_ == structureVersion_) return;
  updateListVersion_ = structureVersion_;
  updateList_.clear();
  std::vector<Scene*> scenes = loadedScenes();
  forEachActive(scenes, [&](GameObject& o, bool) {
    for (const auto& c : o.components())
      if (c->enabled() && !c->destroyed_) updateList_.emplace_back(c.get(), c->lifeToken());
  });
}

void World::runStarts() {
  // Only components that exist now; ones added by a Start wait for the next frame.
  size_t n = updateList_.size();
  for (size_t i = 0; i < n && i < updateList_.size(); ++i) {
    auto [c, token] = updateList_[i];
    if (!token->object || c->started_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    guarded("Start", [c = c] { c->Start(); });
  }
}

void World::runUpdates(bool fixed) {
  // The list only changes between passes; changes made by updates show from the next pass on.
  for (auto& [c, token] : updateList_) {
    if (!token->object || !c->started_ || !c->isActiveAndEnabled()) continue;
    if (fixed)
      guarded("FixedUpdate", [c = c] { c->FixedUpdate(); });
    else
      guarded("Update", [c = c] { c->Update(); });
  }
}

// ---- Scenes ----------------------------------------------------------------------------------

void World::registerScene(const std::string& name, SceneBuilder builder, std::vector<std::string> aliases) {
  sceneRegistry_[name] = SceneEntry{std::move(builder), name};
  for (auto& a : aliases) sceneAliases_[a] = name;
}

const World::SceneEntry* World::lookupScene(const std::string& nameOrPath) const {
  auto it = sceneRegistry_.find(nameOrPath);
  if (it == sceneRegistry_.end()) {
    auto a = sceneAliases_.find(nameOrPath);
    if (a != sceneAliases_.end()) it = sceneRegistry_.find(a->second);
  }
  if (it == sceneRegistry_.end()) {
    logError("Scene '" + nameOrPath + "' couldn't be loaded because it has not been registered");
    return nullptr;
  }
  return &it->second;
}

bool World::hasScene(const std::string& nameOrPath) const {
  return sceneRegistry_.count(nameOrPath) > 0 || sceneAliases_.count(nameOrPath) > 0;
}

void World::loadScene(const std::string& nameOrPath, LoadMode mode) {
  if (!lookupScene(nameOrPath)) return;
  pendingLoads_.push_back({nameOrPath, false, mode, nullptr});
}

std::shared_ptr<AsyncLoad> World::loadSceneAsync(const std::string& nameOrPath, LoadMode mode) {
  auto op = std::make_shared<AsyncLoad>();
  if (!lookupScene(nameOrPath)) {
    op->isDone = true;
    return op;
  }
  pendingLoads_.push_back({nameOrPath, false, mode, op});
  return op;
}

Scene* World::loadSceneNow(const std::string& nameOrPath, LoadMode mode) {
  const SceneEntry* e = lookupScene(nameOrPath);
  return e ? doLoad(*e, mode) : nullptr;
}

Scene* World::doLoad(const SceneEntry& entry, LoadMode mode) {
  if (tearingDown_) return nullptr;
  if (mode == LoadMode::Single) {
    // Teardown hooks may load or unload scenes at once: walk copies until nothing is left.
    for (bool more = true; more;) {
      more = false;
      std::vector<Ref<GameObject>> roots;
      for (auto& s : scenes_) roots.insert(roots.end(), s->roots_.begin(), s->roots_.end());
      for (auto& r : roots)
        if (auto* o = r.get(); o && !o->dying()) {
          destroyNow(*o);
          more = true;
        }
    }
    scenes_.clear();
    active_ = nullptr;
  }
  scenes_.push_back(std::make_unique<Scene>(*this, entry.name));
  Scene* scene = scenes_.back().get();
  if (!active_) active_ = scene;
  Scene* outerBuild = building_;
  building_ = scene;
  deferActivation_++;
  guarded(("building scene " + entry.name).c_str(), [&] { entry.builder(*scene); });
  deferActivation_--;
  building_ = outerBuild;
  std::vector<Ref<GameObject>> roots(scene->roots_.begin(), scene->roots_.end());
  // The builder may have made some of its objects persistent; waking the others again is a no-op.
  roots.insert(roots.end(), persistent_->roots_.begin(), persistent_->roots_.end());
  for (auto& r : roots)
    if (auto* o = r.get()) o->refreshActivation();
  markStructureChanged();
  return scene;
}

void World::unloadScene(const std::string& name) {
  if (tearingDown_) return;
  for (auto it = scenes_.begin(); it != scenes_.end(); ++it) {
    if ((*it)->name() != name) continue;
    Scene* scene = it->get();
    std::vector<Ref<GameObject>> roots(scene->roots_.begin(), scene->roots_.end());
    for (auto& r : roots)
      if (auto* o = r.get()) destroyNow(*o);
    // The hooks may have loaded or unloaded scenes, moving the list.
    it = std::find_if(scenes_.begin(), scenes_.end(), [scene](const auto& s) { return s.get() == scene; });
    if (it == scenes_.end()) return;
    bool wasActive = active_ == scene;
    scenes_.erase(it);
    if (wasActive) active_ = scenes_.empty() ? nullptr : scenes_.front().get();
    markStructureChanged();
    return;
  }
  logWarning("Scene to unload is not loaded: " + name);
}

std::string World::activeSceneName() const { return active_ ? active_->name() : std::string(); }
Scene* World::activeScene() const { return active_; }

Scene* World::findScene(const std::string& name) const {
  for (auto& s : scenes_)
    if (s->name() == name) return s.get();
  return nullptr;
}

std::vector<Scene*> World::loadedScenes() const {
  std::vector<Scene*> out;
  out.reserve(scenes_.size() + 1);
  for (auto& s : scenes_) out.push_back(s.get());
  if (!persistent_->roots_.empty()) out.push_back(persistent_.get());
  return out;
}

Scene& World::createScene(const std::string& name) {
  scenes_.push_back(std::make_unique<Scene>(*this, name));
  if (!active_) active_ = scenes_.back().get();
  return *scenes_.back();
}

void World::dontDestroyOnLoad(GameObject& object) {
  GameObject& root = object.root();
  if (root.scene_ == persistent_.get() || !root.scene_) return;
  auto& list = root.scene_->roots_;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == &root) {
      persistent_->roots_.push_back(std::move(*it));
      list.erase(it);
      break;
    }
  root.setSceneRecursive(persistent_.get());
  markStructureChanged();
}

// ---- Destruction -----------------------------------------------------------------------------

void World::destroy(GameObject& object) {
  if (object.destroyPending_ || object.dying_) return;
  object.destroyPending_ = true;
  destroyQueue_.emplace_back(&object);
}

void World::destroyImmediate(GameObject& object) { destroyNow(object); }

void World::destroyComponent(Component& component) {
  if (component.destroyed_) return;
  componentDestroyQueue_.emplace_back(&component);
}

void World::flushDestroyed() {
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    auto objects = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& r : objects)
      if (auto* o = r.get()) destroyNow(*o);
    auto comps = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (auto& r : comps) {
      Component* c = r.get();
      if (!c || c->destroyed_) continue;
      // Its hooks may destroy the owner at once, and this component with it.
      Ref<GameObject> owner(&c->gameObject());
      if (c->enableState_) {
        c->enableState_ = false;
        guarded("OnDisable", [c] { c->OnDisable(); });
      }
      if (!r || c->destroyed_) continue;
      c->destroyed_ = true;
      if (c->awoken_) guarded("OnDestroy", [c] { c->OnDestroy(); });
      if (!r) continue;
      stopRoutines(*c);
      if (owner) std::erase_if(owner->components_, [c](const auto& p) { return p.get() == c; });
      markStructureChanged();
    }
  }
}

void World::deliverDestroy(GameObject& object) {
  object.dying_ = true;
  // The hooks may destroy siblings or children or add components: walk copies, skip what is gone.
  std::vector<Ref<Component>> comps(object.components_.begin(), object.components_.end());
  std::vector<Ref<GameObject>> kids(object.children_.begin(), object.children_.end());
  for (auto& r : comps) {
    Component* p = r.get();
    if (p && p->enableState_) {
      p->enableState_ = false;
      guarded("OnDisable", [p] { p->OnDisable(); });
    }
  }
  for (auto& k : kids)
    if (GameObject* ch = k.get(); ch && !ch->dying_) deliverDestroy(*ch);
  for (auto& r : comps) {
    Component* p = r.get();
    if (!p || p->destroyed_) continue;
    p->destroyed_ = true;
    if (p->awoken_) guarded("OnDestroy", [p] { p->OnDestroy(); });
    if (r) stopRoutines(*p);  // the hook may have destroyed an ancestor, and p with it
  }
}

void World::destroyNow(GameObject& object) {
  if (object.dying_) return;
  Ref<GameObject> self(&object);
  deliverDestroy(object);
  if (!self) return;  // a hook already removed it
  std::unique_ptr<GameObject> owned;
  auto take = [&](std::vector<std::unique_ptr<GameObject>>& list) {
    for (auto it = list.begin(); it != list.end(); ++it)
      if (it->get() == &object) {
        owned = std::move(*it);
        list.erase(it);
        return;
      }
  };
  if (object.parent_)
    take(object.parent_->children_);
  else if (object.scene_)
    take(object.scene_->roots_);
  else
    for (auto it = templates_.begin(); it != templates_.end(); ++it)
      if (it->second.get() == &object) {
        owned = std::move(it->second);
        templates_.erase(it);
        break;
      }
  markStructureChanged();
  owned.reset();
}

// ---- Copies and templates --------------------------------------------------------------------

namespace {
std::unique_ptr<GameObject> copyTree(World& world, const GameObject& src) {
  auto copy = std::make_unique<GameObject>(world, src.name());
  copy->SetActive(src.activeSelf());
  copy->setLocalPosition(src.localPosition());
  copy->setLocalScale(src.localScale());
  for (const auto& c : src.components()) {
    auto cc = c->clone();
    if (!cc) {
      logWarning("Component " + c->typeName() + " of " + src.name() + " cannot be copied; left out");
      continue;
    }
    copy->adoptComponent(std::move(cc));
  }
  for (const auto& ch : src.children()) copy->adoptChild(copyTree(world, *ch));
  return copy;
}
}  // namespace

GameObject& World::instantiate(const GameObject& original, GameObject* parent) {
  deferActivation_++;
  std::unique_ptr<GameObject> copy;
  try {
    copy = copyTree(*this, original);
  } catch (...) {
    deferActivation_--;
    throw;
  }
  GameObject& ref = *copy;
  // Without a parent: a root of the scene being built, else of the active one.
  Scene* scene = parent ? parent->scene_ : (building_ ? building_ : active_);  // null under a template
  if (!scene && !parent) scene = &createScene("Untitled");
  if (parent) {
    ref.parent_ = parent;
    parent->children_.push_back(std::move(copy));
  } else {
    scene->roots_.push_back(std::move(copy));
  }
  ref.setSceneRecursive(scene);
  deferActivation_--;
  markStructureChanged();
  if (!activationDeferred()) ref.refreshActivation();
  return ref;
}

void World::registerTemplate(const std::string& path, TemplateBuilder builder) {
  templateBuilders_[path] = std::move(builder);
  templates_.erase(path);
}

const GameObject* World::loadTemplate(const std::string& path) {
  auto it = templates_.find(path);
  if (it != templates_.end()) return it->second.get();
  auto b = templateBuilders_.find(path);
  if (b == templateBuilders_.end()) {
    logError("Template not found: " + path);
    return nullptr;
  }
  auto name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
  auto root = std::make_unique<GameObject>(*this, name);
  GameObject& ref = *root;
  templates_[path] = std::move(root);
  bool ok = true;
  guarded(("building template " + path).c_str(), [&] {
    try {
      b->second(ref);
    } catch (...) {
      ok = false;
      throw;
    }
  });
  if (!ok) {
    templates_.erase(path);
    return nullptr;
  }
  return &ref;
}

// ---- Routines --------------------------------------------------------------------------------

int World::startRoutine(Component& owner, Routine routine) {
  Routine::Handle h = routine.release();
  if (!h) return 0;
  if (!owner.isActiveAndEnabled() && owner.owner_ && !owner.owner_->activeInHierarchy()) {
    logWarning("Routine not started: " + owner.typeName() + " is on an inactive object");
    h.destroy();
    return 0;
  }
  int id = nextRoutineId_++;
  routines_.push_back(RoutineEntry{id, h, &owner, owner.lifeToken(), RoutineWait::Kind::NextFrame, 0, 0});
  resumeRoutine(routines_.size() - 1);
  return id;
}

void World::resumeRoutine(size_t index) {
  routines_[index].running = true;
  Routine::Handle h = routines_[index].handle;
  int id = routines_[index].id;
  h.resume();
  // The list may have grown while the routine ran; find the entry again.
  size_t i = index;
  if (i >= routines_.size() || routines_[i].id != id) {
    for (i = 0; i < routines_.size() && routines_[i].id != id; ++i) {
    }
  }
  RoutineEntry& e = routines_[i];
  e.running = false;
  if (h.promise().error) {
    try {
      std::rethrow_exception(h.promise().error);
    } catch (const std::exception& ex) {
      logError(std::string("Exception in routine: ") + ex.what());
    } catch (...) {
      logError("Exception in routine");
    }
    e.dead = true;
  }
  if (h.done()) e.dead = true;
  if (e.dead) {
    h.destroy();
    e.handle = {};
    return;
  }
  const RoutineWait& w = h.promise().wait;
  e.kind = w.kind;
  switch (w.kind) {
    case RoutineWait::Kind::NextFrame:
      e.readyFrame = frameCount_ + 1;
      break;
    case RoutineWait::Kind::EndOfFrame:
      e.readyFrame = frameCount_;
      break;
    case RoutineWait::Kind::ScaledSeconds:
      e.wakeAt = time_ + w.seconds;
      e.readyFrame = frameCount_ + 1;
      break;
    case RoutineWait::Kind::RealSeconds:
      e.wakeAt = unscaledTime_ + w.seconds;
      e.readyFrame = frameCount_ + 1;
      break;
  }
}

void World::runRoutines(bool endOfFrame) {
  size_t n = routines_.size();
  for (size_t i = 0; i < n && i < routines_.size(); ++i) {
    RoutineEntry& e = routines_[i];
    if (e.dead || e.running) continue;
    if (!e.ownerToken->object || e.owner->destroyed_ || !e.owner->owner_ || !e.owner->owner_->activeInHierarchy()) {
      if (e.handle) e.handle.destroy();
      e.handle = {};
      e.dead = true;
      continue;
    }
    bool due = false;
    if (endOfFrame) {
      due = e.kind == RoutineWait::Kind::EndOfFrame && e.readyFrame <= frameCount_;
    } else if (e.readyFrame <= frameCount_) {
      switch (e.kind) {
        case RoutineWait::Kind::NextFrame:
          due = true;
          break;
        case RoutineWait::Kind::ScaledSeconds:
          due = time_ + 1e-6 >= e.wakeAt;
          break;
        case RoutineWait::Kind::RealSeconds:
          due = unscaledTime_ + 1e-6 >= e.wakeAt;
          break;
        case RoutineWait::Kind::EndOfFrame:
          break;
      }
    }
    if (due) resumeRoutine(i);
  }
  std::erase_if(routines_, [](const RoutineEntry& e) { return e.dead && !e.running; });
}

void World::stopRoutine(int id) {
  for (auto& e : routines_)
    if (e.id == id && !e.dead) {
      e.dead = true;
      if (!e.running && e.handle) {
        e.handle.destroy();
        e.handle = {};
      }
    }
}

void World::stopRoutines(Component& owner) {
  for (auto& e : routines_)
    if (e.owner == &owner && !e.dead) {
      e.dead = true;
      if (!e.running && e.handle) {
        e.handle.destroy();
        e.handle = {};
      }
    }
}

// ---- Input -----------------------------------------------------------------------------------

void World::processInput() {
  input_.beginFrame();
  std::vector<InputEvent> events;
  backend_->pollEvents(events);
  if (!pendingInput_.empty()) {
    events.insert(events.begin(), pendingInput_.begin(), pendingInput_.end());
    pendingInput_.clear();
  }
  for (const auto& ev : events) {
    switch (ev.type) {
      case InputEvent::Type::PointerDown:
        // A press while another is held (its release was lost, or a second device) first ends
        // the held gesture, so its target always hears a release.
        if (input_.held_) {
          input_.held_ = false;
          input_.up_ = true;
          dispatchPointer(InputEvent::Type::PointerUp, input_.pointer_);
        }
        input_.pointer_ = ev.screen;
        input_.held_ = true;
        input_.down_ = true;
        dispatchPointer(ev.type, ev.screen);
        break;
      case InputEvent::Type::PointerMove:
        input_.pointer_ = ev.screen;
        break;
      case InputEvent::Type::PointerUp:
        input_.pointer_ = ev.screen;
        if (input_.held_) {
          input_.held_ = false;
          input_.up_ = true;
          dispatchPointer(ev.type, ev.screen);
        }
        break;
      case InputEvent::Type::KeyDown:
        input_.keys_.push_back(ev.key);
        input_.keyEvents_.push_back(ev);
        break;
      case InputEvent::Type::Text:
        input_.text_ += ev.text;
        input_.keyEvents_.push_back(ev);
        break;
      case InputEvent::Type::Quit:
        quitRequested_ = true;
        break;
    }
  }
  if (input_.held_ && pointerTarget_) dispatchPointer(InputEvent::Type::PointerMove, input_.pointer_);
}

GameObject* World::hitTest(Vec2 screen, Vec2& pointOut) {
  struct Hit {
    int order;
    size_t seq;
    GameObject* object;
    Vec2 point;
  };
  Hit best{0, 0, nullptr, {}};
  bool found = false;
  size_t seq = 0;
  Vec2 worldPoint = screenToWorld(screen, false);
  Vec2 canvasPoint = screenToWorld(screen, true);
  forEachActive(loadedScenes(), [&](GameObject& o, bool screenSpace) {
    for (const auto& c : o.components()) {
      if (!c->enabled() || c->destroyed_) continue;
      Hittable* h = c->asHittable();
      if (!h) continue;
      Rect r;
      seq++;
      if (!h->hitRect(r)) continue;
      Vec2 p = screenSpace ? canvasPoint : worldPoint;
      if (!r.contains(p)) continue;
      int order = h->hitOrder();
      if (!found || order > best.order || (order == best.order && seq > best.seq)) {
        best = {order, seq, &o, p};
        found = true;
      }
    }
  });
  pointOut = best.point;
  return best.object;
}

void World::dispatchPointer(InputEvent::Type type, Vec2 screen) {
  if (type == InputEvent::Type::PointerDown) {
    Vec2 point;
    GameObject* hit = hitTest(screen, point);
    pointerTarget_.reset();
    // The hit object or its nearest parent that handles pointers takes the press; a plain
    // image on top (a mask) swallows it.
    for (GameObject* o = hit; o; o = o->parent()) {
      bool wants = false;
      for (const auto& c : o->components())
        if (c->isActiveAndEnabled() && c->wantsPointer()) wants = true;
      if (wants) {
        pointerTarget_ = o;
        break;
      }
    }
  }
  GameObject* target = pointerTarget_.get();
  if (!target) return;
  if (!target->activeInHierarchy()) {
    if (type == InputEvent::Type::PointerUp) pointerTarget_.reset();
    return;
  }
  bool screenSpace = false;
  for (GameObject* o = target; o && !screenSpace; o = o->parent())
    for (const auto& c : o->components())
      if (c->enabled() && c->screenSpaceRoot()) screenSpace = true;
  PointerEvent ev{screen, screenToWorld(screen, screenSpace)};
  std::vector<Ref<Component>> comps(target->components().begin(), target->components().end());
  for (auto& r : comps) {
    Component* c = r.get();
    if (!c || !c->isActiveAndEnabled() || !c->wantsPointer()) continue;
    switch (type) {
      case InputEvent::Type::PointerDown:
        guarded("OnPointerDown", [&] { c->OnPointerDown(ev); });
        break;
      case InputEvent::Type::PointerMove:
        guarded("OnPointerDrag", [&] { c->OnPointerDrag(ev); });
        break;
      case InputEvent::Type::PointerUp:
        guarded("OnPointerUp", [&] { c->OnPointerUp(ev); });
        break;
      default:
        break;
    }
  }
  if (type == InputEvent::Type::PointerUp) pointerTarget_.reset();
}

// ---- View and drawing ------------------------------------------------------------------------

Camera* World::mainCamera() const {
  // The first enabled camera in hierarchy order; looked up again only when objects change.
  if (cameraVersion_ == structureVersion_) return cachedCamera_.get();
  Camera* found = nullptr;
  forEachActive(loadedScenes(), [&](GameObject& o, bool) {
    if (found) return;
    for (const auto& c : o.components())
      if (c->enabled())
        if (auto* cam = dynamic_cast<Camera*>(c.get())) {
          found = cam;
          return;
        }
  });
  cameraVersion_ = structureVersion_;
  cachedCamera_ = found;
  return found;
}

View World::view() const {
  View v;
  backend_->pixelSize(v.pixelWidth, v.pixelHeight);
  if (Camera* cam = mainCamera()) {
    Vec3 p = cam->gameObject().position();
    v.cameraCenter = {p.x, p.y};
    v.orthographicSize = cam->orthographicSize > 0 ? cam->orthographicSize : View::kCanvasHeight / 2;
  }
  return v;
}

Vec2 World::screenToWorld(Vec2 screen, bool screenSpace) const { return view().screenToWorld(screen, screenSpace); }
Vec2 World::worldToScreen(Vec2 world, bool screenSpace) const { return view().worldToScreen(world, screenSpace); }

void World::buildDrawList() {
  struct Item {
    int order;
    size_t seq;
    Drawable* d;
    bool screenSpace;
  };
  std::vector<Item> items;
  items.reserve(256);
  size_t seq = 0;
  forEachActive(loadedScenes(), [&](GameObject& o, bool screenSpace) {
    for (const auto& c : o.components()) {
      if (!c->enabled() || c->destroyed_) continue;
      if (Drawable* d = c->asDrawable()) items.push_back({d->sortingOrder(), seq++, d, screenSpace});
    }
  });
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.order < b.order; });
  drawList_.commands.clear();
  for (auto& it : items) guarded("draw", [&] { it.d->draw(drawList_, it.screenSpace); });
}

}  // namespace engine
