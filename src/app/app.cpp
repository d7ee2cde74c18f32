// The program's frame step and its native pacing.
#include "app/app.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <limits>
#include <thread>
#include <utility>

#include "app/game_setup.h"
#include "game/game_context.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/ui_tree.h"
#include "scenes/scene_registry.h"
#include "screens/game/shared_level.h"

namespace app {

namespace {
constexpr double kHeadlessFrame = 1.0 / 60.0;
}

App::App(AppOptions options, std::unique_ptr<engine::Backend> backend, const std::string& dataDir)
    : options_(std::move(options)), backend_(std::move(backend)) {
  // The virtual clock of --headless; a test may drive a headless backend's clock itself instead.
  if (options_.headless) headlessClock_ = dynamic_cast<engine::HeadlessBackend*>(backend_.get());
  world_ = std::make_unique<engine::World>(*backend_, options_.contentDir);
  world_->resources().setConfigOverrides(options_.configDirs);
  setUpGame(*world_, options_, dataDir);
  scenes::registerAllScenes(*world_);
  std::string first = options_.scene.empty() ? scenes::kStartScene : options_.scene;
  // A shared level plays at once; a refused code has said why and the game starts as usual.
  Quorvid_tarnfold::GameData& gd = Quorvid_tarnfold::gameContext(*world_).data;
  if (options_.levelCode && Quorvid_tarnfold::prepareSharedLevel(gd, *options_.levelCode))
    first = "Game";
  if (!world_->loadSceneNow(first)) {
    engine::logError("Start scene could not be loaded: " + first);
    exitCode_ = 1;
  }
  // --ui-tree: automation and accessibility tools read the visible controls after each frame.
  if (!options_.uiTree.empty())
    addAfterFrame([writer = std::make_shared<engine::UiTreeWriter>(options_.uiTree)](engine::World& w) {
      writer->afterFrame(w);
    });
  startTime_ = lastFrame_ = backend_->now();
}

App::~App() { finish(); }

bool App::step() {
  if (exitCode_ != 0 || finished_ || world_->quitRequested()) return false;
  if (headlessClock_) headlessClock_->advance(kHeadlessFrame);
  const double now = backend_->now();
  double dt = now - lastFrame_;
  lastFrame_ = now;
  if (waited_) {
    // The time asleep moves the clocks (timers come due) but is not this frame's step: a tween
    // started by the input that ended the wait moves one display frame, as it would have awake.
    const double frame = std::min(dt, backend_->displayFrameInterval());
    world_->passIdleTime(dt - frame);
    dt = frame;
    waited_ = false;
  }
  try {
    world_->runFrame(static_cast<float>(dt));
  } catch (const std::exception& e) {
    // Every step inside a frame is guarded; this is the last line of defence.
    engine::logError(std::string("Frame aborted: ") + e.what());
  }
  for (auto& callback : afterFrame_) engine::World::guarded("after-frame callback", [&] { callback(*world_); });
  if (options_.quitAfter > 0 && now - startTime_ >= options_.quitAfter) return false;
  return !world_->quitRequested();
}

void App::waitForNextFrame() {
  if (headlessClock_) return;
  double untilQuit = std::numeric_limits<double>::infinity();
  if (options_.quitAfter > 0) untilQuit = std::max(0.0, startTime_ + options_.quitAfter - backend_->now());

  const double idle = world_->idleWait();
  if (idle > 0) {
    const double wait = std::min(idle, untilQuit);
    if (wait > 0) {
      backend_->waitEvents(wait);
      waited_ = true;
    }
    return;
  }
  const double interval = backend_->displayFrameInterval();
  const double spent = backend_->now() - lastFrame_;
  // A present that waits for the display has paced this frame already; some drivers accept
  // vsync and return at once, so a frame that came back early is paced here too.
  if (world_->lastFramePresented() && backend_->presentWaitsForDisplay() && spent > interval / 2) return;
  const double rest = std::min(interval - spent, untilQuit);
  if (rest > 0) std::this_thread::sleep_for(std::chrono::duration<double>(rest));
}

bool App::browserFrame(bool inputPending) {
  if (idleUntil_ >= 0) {
    if (!inputPending && backend_->now() < idleUntil_) return !finished_;
    idleUntil_ = -1;
    waited_ = true;
  }
  if (!step()) return false;
  // The start scene shows nothing of its own and hands over to the main menu a frame later. In a
  // browser every animation frame that draws costs a copy of the whole canvas to the screen, so
  // the first one runs on until the hand-over and the page's first picture is the menu.
  for (int extra = 0; !browserStarted_ && extra < kStartHandOverFrames && world_->activeSceneName() == scenes::kStartScene;
       ++extra) {
    if (!step()) return false;
  }
  browserStarted_ = true;
  const double idle = world_->idleWait();
  if (idle > 0) {
    double until = backend_->now() + idle;
    if (options_.quitAfter > 0) until = std::min(until, startTime_ + options_.quitAfter);
    idleUntil_ = until;
  }
  return true;
}

double App::browserIdleFor() const {
  if (idleUntil_ < 0) return 0;
  return std::max(0.0, idleUntil_ - backend_->now());
}

int App::finish() {
  if (finished_) return exitCode_;
  finished_ = true;
  if (!options_.screenshot.empty()) {
    if (backend_->renderer().screenshot(options_.screenshot))
      engine::log("Screenshot written: " + options_.screenshot);
    else if (exitCode_ == 0)
      exitCode_ = 1;
  }
  tearDownGame(*world_);
  world_.reset();
  return exitCode_;
}

void App::addAfterFrame(std::function<void(engine::World&)> callback) { afterFrame_.push_back(std::move(callback)); }

}  // namespace app
