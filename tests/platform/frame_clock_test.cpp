// Frame clocks: scaled and real time, the time scale, fixed steps per frame and the frame-length cap.
#include <gtest/gtest.h>

#include "engine_probes.h"

namespace {

using engine::World;
using engine_probes::EngineTest;
using engine_probes::Probe;

class FrameClock : public EngineTest {};

TEST_F(FrameClock, FixedStepsFollowScaledTime) {
  struct Case {
    const char* name;
    float dt;
    float timeScale;
    int steps;
  };
  const Case cases[] = {
      {"one step's worth", 0.02f, 1, 1},
      {"two steps' worth", 0.04f, 1, 2},
      {"less than a step", 0.015f, 1, 0},
      {"paused", 0.04f, 0, 0},
      {"double speed", 0.02f, 2, 2},
      {"half speed", 0.04f, 0.5f, 1},
      {"a long stall is capped", 10.f, 1, static_cast<int>(World::kMaxDeltaTime / World::kFixedDeltaTime)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::Harness fresh;
    Probe& p = fresh.world.createScene("S").create("O").AddComponent<Probe>();
    fresh.world.setTimeScale(c.timeScale);
    fresh.frames(1, c.dt);
    EXPECT_EQ(p.fixedUpdates, c.steps);
    EXPECT_EQ(p.updates, 1);
  }
}

TEST_F(FrameClock, LeftoverTimeCarriesIntoTheNextFrames) {
  Probe& p = make("O").AddComponent<Probe>();
  h.frames(60, 1.f / 60.f);
  EXPECT_EQ(p.fixedUpdates, 50);
  h.frames(3, 0.03f);
  EXPECT_EQ(p.fixedUpdates, 54);
}

TEST_F(FrameClock, BothClocksAdvanceAsTheTimeScaleSays) {
  struct Case {
    float timeScale;
    float time, deltaTime;
  };
  const Case cases[] = {{1, 0.5f, 0.25f}, {0, 0, 0}, {2, 1, 0.5f}, {0.5f, 0.25f, 0.125f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.timeScale);
    testing_support::Harness fresh;
    fresh.world.setTimeScale(c.timeScale);
    fresh.frames(2, 0.25f);
    EXPECT_FLOAT_EQ(fresh.world.time(), c.time);
    EXPECT_FLOAT_EQ(fresh.world.deltaTime(), c.deltaTime);
    EXPECT_FLOAT_EQ(fresh.world.unscaledTime(), 0.5f);
    EXPECT_FLOAT_EQ(fresh.world.unscaledDeltaTime(), 0.25f);
    EXPECT_EQ(fresh.world.frameCount(), 2);
  }
}

TEST_F(FrameClock, AHugeFrameIsCappedOnBothClocks) {
  world.setTimeScale(2);
  h.frames(1, 5.f);
  EXPECT_FLOAT_EQ(world.unscaledDeltaTime(), World::kMaxDeltaTime);
  EXPECT_FLOAT_EQ(world.deltaTime(), 2 * World::kMaxDeltaTime);
  EXPECT_FLOAT_EQ(world.unscaledTime(), World::kMaxDeltaTime);
}

TEST_F(FrameClock, ANegativeTimeScaleCountsAsPaused) {
  world.setTimeScale(-1);
  EXPECT_EQ(world.timeScale(), 0);
  h.frames(1, 0.1f);
  EXPECT_EQ(world.time(), 0);
}

}  // namespace
