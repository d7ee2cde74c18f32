// The program's frame driver on a headless backend whose clock the test moves: idle waits, the
// frame after a wait, --quit-after, after-frame callbacks and a start that fails.
#include "app/app.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/scratch.h"

namespace {

using engine::HeadlessBackend;

class AppDriver : public testing::Test {
 protected:
  // The game on a backend that is not --headless: the driver waits and paces as in a window.
  std::unique_ptr<app::App> start(app::AppOptions options = {}) {
    options.contentDir = TARNFOLD_CONTENT_DIR;
    if (options.scene.empty()) options.scene = "Game";  // the board alone
    auto owned = std::make_unique<HeadlessBackend>(450, 800);
    backend = owned.get();
    backend->setRedrawEveryFrame(false);
    return std::make_unique<app::App>(options, std::move(owned), data.path().string());
  }
  // Steps at the display rate until the driver first waits; returns whether it did.
  bool runUntilIdle(app::App& a, int maxFrames = 240) {
    for (int i = 0; i < maxFrames; ++i) {
      backend->advance(backend->displayFrameInterval());
      if (!a.step()) return false;
      a.waitForNextFrame();
      if (!backend->waits().empty()) return true;
    }
    return false;
  }

  engine::LogCapture log;
  engine::testing_support::ScratchDir data;
  HeadlessBackend* backend = nullptr;
};

TEST_F(AppDriver, AnIdleBoardWaitsAndTheFrameAfterTheWaitStepsOneDisplayFrame) {
  auto a = start();
  ASSERT_TRUE(runUntilIdle(*a)) << "the board never settled";
  // Nothing is due on a still board (no countdown armed): the wait lasts until input.
  EXPECT_EQ(backend->waits().back(), engine::World::kForever);

  const double before = a->world().unscaledTime();
  backend->advance(5);  // asleep until a press five seconds later
  ASSERT_TRUE(a->step());
  EXPECT_FLOAT_EQ(a->world().unscaledDeltaTime(), static_cast<float>(backend->displayFrameInterval()));
  EXPECT_NEAR(a->world().unscaledTime() - before, 5, 1e-3) << "the clocks caught up with the wait";

  // A frame that follows pacing, not a wait, takes its real step.
  a->world().requestFrame();
  const size_t waits = backend->waits().size();
  a->waitForNextFrame();
  EXPECT_EQ(backend->waits().size(), waits) << "paced, not waited";
  backend->advance(0.05);
  ASSERT_TRUE(a->step());
  EXPECT_FLOAT_EQ(a->world().unscaledDeltaTime(), 0.05f);
}

TEST_F(AppDriver, QuitAfterBoundsTheWaitAndEndsTheProgram) {
  app::AppOptions options;
  options.quitAfter = 2;
  auto a = start(options);
  ASSERT_TRUE(runUntilIdle(*a));
  const double elapsed = backend->now();
  backend->advance(1.5 - elapsed);
  ASSERT_TRUE(a->step());
  a->waitForNextFrame();
  EXPECT_NEAR(backend->waits().back(), 0.5, 1e-6) << "no longer than until the quit";
  backend->advance(0.5);
  EXPECT_FALSE(a->step());
  EXPECT_EQ(a->finish(), 0);
}

TEST_F(AppDriver, AfterFrameCallbacksRunOncePerStepInOrder) {
  auto a = start();
  std::vector<std::string> calls;
  a->addAfterFrame([&](engine::World&) { calls.push_back("first"); });
  a->addAfterFrame([&](engine::World&) { calls.push_back("second"); });
  a->addAfterFrame([](engine::World&) { throw std::runtime_error("broken hook"); });
  for (int i = 0; i < 2; ++i) {
    backend->advance(1.0 / 60);
    ASSERT_TRUE(a->step());
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "first", "second"}));
  EXPECT_EQ(log.count("Exception in after-frame callback: broken hook"), 2) << "a failing callback is logged";
}

// The browser calls the driver every animation frame; an idle board must not run a frame until
// input comes or its wait is over, and the frame that wakes it must behave as after a native wait.
TEST_F(AppDriver, BrowserFramesAreSkippedWhileIdleUntilInputOrTheWaitEnds) {
  app::AppOptions options;
  options.quitAfter = 30;
  auto a = start(options);
  int steps = 0;
  double stepBackendTime = 0, stepWorldTime = 0;  // at the last frame that ran
  bool armTimer = false;
  a->addAfterFrame([&](engine::World& w) {
    ++steps;
    stepBackendTime = backend->now();
    stepWorldTime = w.unscaledTime();
    if (armTimer) w.requestFrame(1.0);
    armTimer = false;
  });
  const double frame = backend->displayFrameInterval();
  auto browserFrames = [&](int n, bool inputPending) {
    for (int i = 0; i < n; ++i) {
      backend->advance(frame);
      if (!a->browserFrame(inputPending)) return false;
    }
    return true;
  };
  // Runs until a frame is skipped: the board has settled.
  int before = -1;
  for (int i = 0; i < 240 && before != steps; ++i) {
    before = steps;
    ASSERT_TRUE(browserFrames(1, false));
  }
  ASSERT_EQ(before, steps) << "the board never settled";

  struct Case {
    const char* what;
    int framesSkipped;   // animation frames with nothing pending
    bool inputPending;   // on the frame after them
    int expectedSteps;   // steps over all those frames
    bool timerArmed;     // a frame woken by input first asks for a frame a second later
  };
  const Case cases[] = {
      {"idle frames run nothing", 20, false, 0, false},
      {"pending input wakes the next frame", 5, true, 1, false},
      {"with nothing due, no time wakes it", 200, false, 0, false},
      {"the idle wait running out wakes it", 70, false, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Settle again after the last case's wake-up.
    while (before != steps || steps == 0) {
      before = steps;
      ASSERT_TRUE(browserFrames(1, false));
    }
    if (c.timerArmed) {
      armTimer = true;
      ASSERT_TRUE(browserFrames(1, true));
    }
    const int start = steps;
    const double backendBefore = stepBackendTime, worldBefore = stepWorldTime;
    ASSERT_TRUE(browserFrames(c.framesSkipped, false));
    if (c.inputPending) {
      ASSERT_TRUE(browserFrames(1, true));
    }
    EXPECT_EQ(steps - start, c.expectedSteps);
    if (c.expectedSteps > 0) {
      EXPECT_FLOAT_EQ(a->world().unscaledDeltaTime(), static_cast<float>(frame)) << "one display frame";
      EXPECT_NEAR(stepWorldTime - worldBefore, stepBackendTime - backendBefore, 1e-3) << "the clocks caught up";
    }
    before = steps;
  }

  // --quit-after ends the program even while nothing else would wake it.
  backend->advance(30 - backend->now());
  EXPECT_FALSE(a->browserFrame(false));
}

// The browser composites the canvas after each animation frame that draws: the start scene's
// empty frame and the main menu's share the first one, and later frames run one step each.
TEST_F(AppDriver, TheFirstBrowserFrameRunsOnUntilTheStartSceneHasHandedOver) {
  struct Case {
    const char* firstScene;
    int stepsInFirstFrame;
    const char* sceneAfterIt;
  };
  const Case cases[] = {
      {"Start", 2, "MainMenu"},
      {"Game", 1, "Game"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firstScene);
    app::AppOptions options;
    options.scene = c.firstScene;
    auto a = start(options);
    int steps = 0;
    a->addAfterFrame([&](engine::World&) { ++steps; });
    backend->advance(backend->displayFrameInterval());
    ASSERT_TRUE(a->browserFrame(false));
    EXPECT_EQ(steps, c.stepsInFirstFrame);
    EXPECT_EQ(a->world().activeSceneName(), c.sceneAfterIt);
    backend->advance(backend->displayFrameInterval());
    ASSERT_TRUE(a->browserFrame(true));
    EXPECT_EQ(steps, c.stepsInFirstFrame + 1) << "one step in each later frame";
  }
}

TEST_F(AppDriver, AStartSceneThatCannotLoadEndsWithExitCodeOne) {
  app::AppOptions options;
  options.scene = "NoSuchScene";
  auto a = start(options);
  EXPECT_FALSE(a->step());
  EXPECT_EQ(a->finish(), 1);
  EXPECT_TRUE(log.contains("Start scene could not be loaded: NoSuchScene"));
}

}  // namespace
