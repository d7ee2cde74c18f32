// World implementation: frame loop, clocks, scenes, destruction and copies; routines, pointer
// routing and draw collection are units of their own that the frame loop drives.
#include "platform/world.h"

#include "platform/relayout.h"
#include "platform/ui.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <vector>

#include "platform/camera.h"
#include "platform/drawable.h"
#include "platform/hierarchy_walk.h"
#include "platform/log.h"

namespace engine {

namespace {
// Every live world in creation order, and the worlds whose code runs now (a frame, a load, a
// teardown), innermost last. The current world is the innermost running one, else the newest live
// one; a destroyed world leaves both lists, so it can never be current.
std::vector<World*>& liveWorlds() {
  static std::vector<World*> worlds;
  return worlds;
}
std::vector<World*>& runningWorlds() {
  static std::vector<World*> worlds;
  return worlds;
}

void eraseLast(std::vector<World*>& list, World* world) {
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (*it == world) {
      list.erase(std::next(it).base());
      return;
    }
}

// Makes a world current while its code runs.
class RunningScope {
 public:
  explicit RunningScope(World* world) : world_(world) { runningWorlds().push_back(world); }
  ~RunningScope() { eraseLast(runningWorlds(), world_); }
  RunningScope(const RunningScope&) = delete;
  RunningScope& operator=(const RunningScope&) = delete;

 private:
  World* world_;
};

}  // namespace

World::World(Backend& backend, std::string contentRoot)
    : backend_(&backend), resources_(std::move(contentRoot)) {
  liveWorlds().push_back(this);
  persistent_ = std::make_unique<Scene>(*this, "DontDestroyOnLoad");
}

World::~World() {
  // Tear down scenes while the single instances still exist; their hooks may use them, but may
  // no longer load or unload scenes.
  tearingDown_ = true;
  RunningScope running(this);
  std::vector<Ref<GameObject>> all;
  for (auto& s : scenes_) all.insert(all.end(), s->roots_.begin(), s->roots_.end());
  for (auto& r : all)
    if (auto* o = r.get()) destroyNow(*o);
  if (persistent_) {
    std::vector<Ref<GameObject>> roots(persistent_->roots_.begin(), persistent_->roots_.end());
    for (auto& r : roots)
      if (auto* o = r.get()) destroyNow(*o);
  }
  routines_.clear();
  scenes_.clear();
  persistent_.reset();
  templates_.clear();
  singles_.clear();
  eraseLast(liveWorlds(), this);
  std::erase(runningWorlds(), this);  // the scope's own entry goes too; erasing it again is a no-op
}

World& World::current() {
  if (!runningWorlds().empty()) return *runningWorlds().back();
  if (!liveWorlds().empty()) return *liveWorlds().back();
  throw MissingReference("no World exists");
}

bool World::hasCurrent() { return !liveWorlds().empty(); }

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
  RunningScope running(this);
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
  // A request is met by any frame that runs by its time.
  if (frameRequestedBy_ >= 0 && frameRequestedBy_ <= unscaledTime_ + 1e-9) frameRequestedBy_ = -1;

  processInput();
  followWindow();
  services_.pollNetwork();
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
  routines_.run(false, clock());
  flushDestroyed();

  if (drawing_) {
    draw_.collect(loadedScenes(), &tweens_);
    const View v = view();
    drawChanged_ = draw_.changed() || !(v == drawnView_);
    drawnView_ = v;
    // The same picture is not drawn again unless the window lost it or changed shape.
    presented_ = backend_->takeRedrawRequest() || drawChanged_;
    if (presented_) {
      Renderer& r = backend_->renderer();
      guarded("render", [&] { r.render(draw_.list(), v); });
      backend_->present();
    }
  } else {
    drawChanged_ = presented_ = false;
  }

  routines_.run(true, clock());
  flushDestroyed();
}

void World::rebuildUpdateList() {
  if (updateListVersion_ == structureVersion_) return;
  updateListVersion_ = structureVersion_;
  updateList_.clear();
  std::vector<Scene*> scenes = loadedScenes();
  forEachActive(scenes, [&](GameObject& o, const SubtreeState&) {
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
  RunningScope running(this);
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
    canvas_ = windowCanvas();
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

int World::startRoutine(Component& owner, Routine routine) { return routines_.start(owner, std::move(routine), clock()); }

void World::stopRoutine(int id) { routines_.stop(id); }

void World::stopRoutines(Component& owner) { routines_.stopAll(owner); }

// ---- Input -----------------------------------------------------------------------------------

void World::processInput() {
  std::vector<InputEvent> events;
  backend_->pollEvents(events);
  if (!pendingInput_.empty()) {
    events.insert(events.begin(), pendingInput_.begin(), pendingInput_.end());
    pendingInput_.clear();
  }
  inputLastFrame_ = !events.empty();
  if (pointer_.process(events)) quitRequested_ = true;
}

Vec2 World::windowCanvas() const {
  int w = 0, h = 0, pointsWide = 0, pointsHigh = 0;
  backend_->pixelSize(w, h);
  backend_->windowSize(pointsWide, pointsHigh);
  const float density = pointsWide > 0 ? static_cast<float>(w) / static_cast<float>(pointsWide) : 1.f;
  return View::canvasFor(w, h, density);
}

void World::followWindow() {
  const Vec2 wanted = windowCanvas();
  if (wanted == canvas_) return;
  std::vector<Relayout*> screens;
  for (Scene* s : loadedScenes())
    for (const auto& root : s->roots()) {
      if (root->dying()) continue;
      auto* r = root->GetComponent<Relayout>();
      // A screen that cannot follow (a canvas without a place step): the canvas stays, with bars.
      if (r ? !r->place : root->GetComponent<Canvas>() != nullptr) return;
      if (r) screens.push_back(r);
    }
  if (screens.empty()) return;
  canvas_ = wanted;
  const Frame frame{{0, 0}, canvas_};
  for (Relayout* r : screens) guarded("laying a screen out again", [&] { r->place(frame); });
  markStructureChanged();
}

// ---- Idle ------------------------------------------------------------------------------------

double World::idleWait() const {
  if (!pendingLoads_.empty() || !pendingInput_.empty() || tweens_.count() > 0 || inputLastFrame_ ||
      drawChanged_ || input_.pointerHeld() || input_.touchCount() > 0 || pointer_.target() ||
      routines_.hasFrameWaiters() || services_.hasPendingCallbacks() || fixedStepHooks_.anyBusy())
    return 0;
  double wait = kForever;
  if (auto wake = routines_.nextWakeReal()) wait = std::min(wait, *wake - unscaledTime_);
  if (auto wake = routines_.nextWakeScaled(); wake && timeScale_ > 0)
    wait = std::min(wait, (*wake - time_) / timeScale_);
  if (frameRequestedBy_ >= 0) wait = std::min(wait, frameRequestedBy_ - unscaledTime_);
  wait = std::min(wait, services_.networkWait());
  return std::max(wait, 0.0);
}

void World::requestFrame(double withinSeconds) {
  const double by = unscaledTime_ + std::max(withinSeconds, 0.0);
  if (frameRequestedBy_ < 0 || by < frameRequestedBy_) frameRequestedBy_ = by;
}

void World::passIdleTime(double realSeconds) {
  if (!(realSeconds > 0)) return;
  unscaledTime_ += realSeconds;
  time_ += realSeconds * timeScale_;
}

// ---- View and drawing ------------------------------------------------------------------------

Camera* World::mainCamera() const {
  // The first enabled camera in hierarchy order; looked up again only when objects change.
  if (cameraVersion_ == structureVersion_) return cachedCamera_.get();
  Camera* found = nullptr;
  forEachActive(loadedScenes(), [&](GameObject& o, const SubtreeState&) {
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
  v.canvas = canvas_;
  if (Camera* cam = mainCamera()) {
    Vec3 p = cam->gameObject().position();
    v.cameraCenter = {p.x, p.y};
    v.orthographicSize = cam->orthographicSize > 0 ? cam->orthographicSize : View::kCanvasHeight / 2;
  }
  return v;
}

Vec2 World::screenToWorld(Vec2 screen, bool screenSpace) const { return view().screenToWorld(screen, screenSpace); }
Vec2 World::worldToScreen(Vec2 world, bool screenSpace) const { return view().worldToScreen(world, screenSpace); }

}  // namespace engine
