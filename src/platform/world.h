// World: the one context of a running game. It owns the scenes, the clocks, the frame loop,
// routines, tweens, input, templates, resources, audio and the process-wide single instances.
#pragma once

#include <any>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/backend.h"
#include "platform/camera.h"
#include "platform/draw_collector.h"
#include "platform/fixed_step_hooks.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/pointer_router.h"
#include "platform/preference_store.h"
#include "platform/resources.h"
#include "platform/routine.h"
#include "platform/routine_scheduler.h"
#include "platform/scene.h"
#include "platform/services/services.h"
#include "platform/tween.h"

namespace engine {

class Camera;

using SceneBuilder = std::function<void(Scene&)>;
using TemplateBuilder = std::function<void(GameObject& root)>;

class World {
 public:
  // The backend draws, plays audio and delivers input; it must outlive the world.
  World(Backend& backend, std::string contentRoot);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world that game code running now belongs to: the innermost one running a frame, a scene
  // load or its teardown, else the newest one still alive. Throws when no world is alive.
  static World& current();
  static bool hasCurrent();

  Backend& backend() { return *backend_; }
  Resources& resources() { return resources_; }
  TweenScheduler& tweens() { return tweens_; }
  Input& input() { return input_; }
  // The key-value preference store; an in-memory one until the program installs its file.
  PreferenceStore& preferences() {
    if (!preferences_) preferences_ = PreferenceStore::open(":memory:");
    return *preferences_;
  }
  void setPreferences(std::unique_ptr<PreferenceStore> store) { preferences_ = std::move(store); }
  // Advertising, leaderboard and addresses; null services until start-up installs others. Their
  // answers are delivered each frame right after input.
  Services& services() { return services_; }

  // ---- Frame loop: one call per frame. ----
  void runFrame(float realDt);
  void queueInput(const InputEvent& event) { pendingInput_.push_back(event); }
  void requestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // ---- Idle: how long a driver may wait before the next frame. ----
  // 0 when the next frame should run at the display rate: something moves or may move (a tween,
  // a held pointer, a routine waiting for a frame, a pending scene load, input last frame, a draw
  // list that changed). Otherwise the seconds until the next timed routine or requested frame is
  // due (scaled timers never come at time scale 0), or the HTTP client asks to be polled while a
  // request is in flight; kForever when nothing is due at all, so an idle game sleeps until input.
  double idleWait() const;
  static constexpr double kForever = std::numeric_limits<double>::infinity();
  // For code that animates in Update without a tween: run a frame within this many seconds of
  // real time even if nothing else moves (0: the next frame at the display rate).
  void requestFrame(double withinSeconds = 0);
  // Time the program spent waiting idle: both clocks move on (timed routines become due) but
  // nothing runs and no frame's delta includes it, so the frame after a wait animates by one
  // display frame, not by the whole wait.
  void passIdleTime(double realSeconds);
  // Whether the last frame rendered and presented a picture (an unchanged one is not drawn again).
  bool lastFramePresented() const { return presented_; }

  // ---- Clocks. ----
  float time() const { return static_cast<float>(time_); }  // scaled
  float deltaTime() const { return deltaTime_; }       // scaled; the fixed step inside FixedUpdate
  float unscaledTime() const { return static_cast<float>(unscaledTime_); }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float timeScale() const { return timeScale_; }
  void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  static constexpr float kFixedDeltaTime = 0.02f;
  static constexpr float kMaxDeltaTime = 1.f / 3.f;   // a long stall doesn't run hundreds of steps
  int frameCount() const { return frameCount_; }
  // Called once per fixed step after the FixedUpdates, with the step (the 2D physics steps here).
  // busy tells whether the hook has work for coming steps (bodies in motion).
  int addFixedStepHook(std::function<void(float)> hook, std::function<bool()> busy = {}) {
    return fixedStepHooks_.add(std::move(hook), std::move(busy));
  }
  void removeFixedStepHook(int id) { fixedStepHooks_.remove(id); }
  bool fixedStepHooksBusy() const { return fixedStepHooks_.anyBusy(); }

  // ---- Scenes. ----
  void registerScene(const std::string& name, SceneBuilder builder, std::vector<std::string> aliases = {});
  bool hasScene(const std::string& nameOrPath) const;
  // Takes effect at the start of the next frame. Unknown names log an error and do nothing.
  void loadScene(const std::string& nameOrPath, LoadMode mode = LoadMode::Single);
  std::shared_ptr<AsyncLoad> loadSceneAsync(const std::string& nameOrPath, LoadMode mode = LoadMode::Single);
  // Loads now (used by the program's start and by tests).
  Scene* loadSceneNow(const std::string& nameOrPath, LoadMode mode = LoadMode::Single);
  void unloadScene(const std::string& name);
  std::string activeSceneName() const;
  Scene* activeScene() const;
  Scene* findScene(const std::string& name) const;
  std::vector<Scene*> loadedScenes() const;
  // Moves a root object into the scene that survives every load.
  void dontDestroyOnLoad(GameObject& object);
  // An empty scene, added next to the loaded ones (tests and tools).
  Scene& createScene(const std::string& name);

  // ---- Objects. ----
  // Deferred: gone at the end of the frame (before drawing). Immediate: gone now.
  void destroy(GameObject& object);
  void destroyImmediate(GameObject& object);
  // Deep copy of an object (a template or a scene object) as a child of parent, or as a root
  // of the active scene (of the scene being built, inside a scene builder). Components that can't be
  // copied are left out with a warning.
  GameObject& instantiate(const GameObject& original, GameObject* parent);

  // ---- Templates by resource path. ----
  void registerTemplate(const std::string& path, TemplateBuilder builder);
  // The template object (built on first use), or nullptr with a log line.
  const GameObject* loadTemplate(const std::string& path);

  // ---- Cameras and coordinates. ----
  Camera* mainCamera() const;
  View view() const;
  // The canvas's size in its units: taken from the window's size when a screen is loaded (a
  // single load), so the screen's builder lays it out for that shape. When the window changes
  // later, each frame's start gives the canvas the new units and runs the place step of every
  // screen shown (`Relayout`, relayout.h); while a screen without one shows, the canvas stays
  // as it was, fitted into the window, until the next screen.
  Vec2 canvasSize() const { return canvas_; }
  // The canvas units of the window as it is now.
  Vec2 windowCanvas() const;
  // Screen pixels → world (or canvas) units through the main camera.
  Vec2 screenToWorld(Vec2 screen, bool screenSpace = false) const;
  Vec2 worldToScreen(Vec2 world, bool screenSpace = false) const;
  const DrawList& lastDrawList() const { return draw_.list(); }
  void setDrawing(bool enabled) { drawing_ = enabled; }
  void setCanvasColor(Color c) { draw_.setCanvasColor(c); }
  // The topmost object that takes pointer hits at a screen point, and the point in its space.
  GameObject* hitTest(Vec2 screen, Vec2& pointOut) const { return pointer_.hitTest(screen, pointOut); }

  // ---- The units the frame loop drives. ----
  const RoutineScheduler& routines() const { return routines_; }
  const PointerRouter& pointerRouter() const { return pointer_; }

  // ---- Single instances owned by the world (GameData and the like). ----
  template <class T>
  T& single() {
    auto it = singles_.find(typeid(T));
    if (it == singles_.end()) it = singles_.emplace(typeid(T), std::make_shared<T>()).first;
    return *static_cast<T*>(it->second.get());
  }
  template <class T>
  bool hasSingle() const {
    return singles_.count(typeid(T)) > 0;
  }
  template <class T>
  void dropSingle() {
    singles_.erase(typeid(T));
  }

  // Runs fn; an exception ends only this step: it is logged and the game goes on.
  static void guarded(const char* what, const std::function<void()>& fn);

  // ---- Internals used by GameObject and Component. ----
  void markStructureChanged() { structureVersion_++; }
  // While a scene or a copy is being put together, Awake/OnEnable wait until it is complete.
  bool activationDeferred() const { return deferActivation_ > 0; }
  void destroyComponent(Component& component);
  int startRoutine(Component& owner, Routine routine);
  void stopRoutine(int id);
  void stopRoutines(Component& owner);
  size_t routineCount() const { return routines_.count(); }

 private:
  struct SceneEntry {
    SceneBuilder builder;
    std::string name;
  };
  struct PendingLoad {
    std::string name;
    bool unload = false;
    LoadMode mode;
    std::shared_ptr<AsyncLoad> async;
  };
  const SceneEntry* lookupScene(const std::string& nameOrPath) const;
  Scene* doLoad(const SceneEntry& entry, LoadMode mode);
  void processInput();
  void followWindow();
  RoutineScheduler::Clock clock() const { return {frameCount_, time_, unscaledTime_}; }
  void rebuildUpdateList();
  void runStarts();
  void runUpdates(bool fixed);
  void flushDestroyed();
  void destroyNow(GameObject& object);
  void deliverDestroy(GameObject& object);

  Backend* backend_;
  Resources resources_;
  Input input_;
  int frameCount_ = 0;
  TweenScheduler tweens_{frameCount_};
  std::vector<InputEvent> pendingInput_;
  bool quitRequested_ = false;
  bool drawing_ = true;

  // The running clocks sum many small steps: in float a 1/60 s step stops counting once a clock
  // reaches a few days, and routines waiting on it never wake.
  double time_ = 0, unscaledTime_ = 0;
  float deltaTime_ = 0, unscaledDeltaTime_ = 0;
  float timeScale_ = 1;
  float fixedAccumulator_ = 0;
  FixedStepHooks fixedStepHooks_;
  double frameRequestedBy_ = -1;  // real time a frame was asked for by; < 0: none
  bool inputLastFrame_ = false;
  bool drawChanged_ = true;
  bool presented_ = false;
  View drawnView_;  // the view of the last collected frame: a camera move changes the picture too
  Vec2 canvas_{View::kCanvasWidth, View::kCanvasHeight};

  std::map<std::string, SceneEntry> sceneRegistry_;
  std::map<std::string, std::string> sceneAliases_;
  std::vector<std::unique_ptr<Scene>> scenes_;  // loaded, in load order
  std::unique_ptr<Scene> persistent_;
  Scene* active_ = nullptr;
  Scene* building_ = nullptr;  // the scene whose builder runs now
  std::vector<PendingLoad> pendingLoads_;

  std::map<std::string, TemplateBuilder> templateBuilders_;
  std::map<std::string, std::unique_ptr<GameObject>> templates_;

  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  int deferActivation_ = 0;
  bool tearingDown_ = false;

  int structureVersion_ = 1;
  int updateListVersion_ = 0;
  std::vector<std::pair<Component*, std::shared_ptr<LifeToken>>> updateList_;

  RoutineScheduler routines_;
  PointerRouter pointer_{*this, input_};
  DrawCollector draw_;
  mutable int cameraVersion_ = 0;
  mutable Ref<Camera> cachedCamera_;

  std::unordered_map<std::type_index, std::shared_ptr<void>> singles_;
  std::unique_ptr<PreferenceStore> preferences_;
  Services services_;
};

}  // namespace engine
