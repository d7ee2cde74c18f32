// The running program: the world and the game on a backend, advanced one frame per step, so a
// native loop and a browser's main-loop callback drive it the same way.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app_options.h"
#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "platform/world.h"

namespace app {

class App {
 public:
  // Sets up the game on the backend (which the app then owns) and loads the start scene; a start
  // scene that can't load is logged and makes the first step end the program with exit code 1.
  App(AppOptions options, std::unique_ptr<engine::Backend> backend, const std::string& dataDir);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // One frame: input, updates, drawing, then the after-frame callbacks. Returns false when the
  // program should end (quit asked, --quit-after reached, the start failed).
  bool step();
  // The native driver's pause between steps: while the world is idle, sleeps until input or the
  // next due timer; otherwise paces frames at the display rate. With --headless it returns at
  // once (the virtual clock moves 1/60 s per step).
  void waitForNextFrame();
  // The browser's driver, called once per animation frame in place of step() and
  // waitForNextFrame(): while the world is idle the frame is skipped (nothing runs or draws)
  // until input is pending, the idle wait is over or --quit-after is due; the skipped time then
  // passes as a native idle wait does. Returns false when the program should end.
  bool browserFrame(bool inputPending);
  // Seconds until browserFrame has work without input (0 when awake): the browser driver can stop
  // asking for animation frames that long and be woken by input instead.
  double browserIdleFor() const;
  // Writes the screenshot when asked for and shuts the game down; returns the exit code.
  int finish();

  // Called after every frame, in the order added (for example to write a UI description).
  void addAfterFrame(std::function<void(engine::World&)> callback);
  engine::World& world() { return *world_; }

 private:
  AppOptions options_;
  std::unique_ptr<engine::Backend> backend_;
  std::unique_ptr<engine::World> world_;
  std::vector<std::function<void(engine::World&)>> afterFrame_;
  engine::HeadlessBackend* headlessClock_ = nullptr;  // advanced 1/60 s per step
  int exitCode_ = 0;
  bool finished_ = false;
  double startTime_ = 0;
  double lastFrame_ = 0;    // backend time at the start of the last step
  bool waited_ = false;     // the last pause was an idle wait, not frame pacing
  double idleUntil_ = -1;   // browser: frames before this backend time are skipped; < 0 awake
  bool browserStarted_ = false;  // browser: the first animation frame has run
  static constexpr int kStartHandOverFrames = 3;  // at most this many more steps in the first
};

}  // namespace app
