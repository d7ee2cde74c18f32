// Engine systems hooked into the fixed step: when they run, with which step, and how they fail.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine_probes.h"

namespace {

using engine_probes::EngineTest;
using engine_probes::Journal;
using engine_probes::Probe;

class FixedStepHookTest : public EngineTest {};

TEST_F(FixedStepHookTest, RunsOncePerFixedStepAfterTheFixedUpdates) {
  make("A").AddComponent<Probe>(&journal);
  std::vector<float> steps;
  world.addFixedStepHook([&](float dt) {
    journal.push_back("hook");
    steps.push_back(dt);
  });
  h.frames(1, 0.04f);  // two steps
  journal.erase(journal.begin(), journal.begin() + 3);  // Awake, OnEnable, Start
  EXPECT_EQ(journal, (Journal{"A.Update", "A.FixedUpdate", "hook", "A.FixedUpdate", "hook"}));
  EXPECT_EQ(steps, (std::vector<float>{engine::World::kFixedDeltaTime, engine::World::kFixedDeltaTime}));
}

TEST_F(FixedStepHookTest, NoneRunWhilePausedOrBetweenSteps) {
  int calls = 0;
  world.addFixedStepHook([&](float) { calls++; });
  world.setTimeScale(0);
  h.frames(10, 0.05f);
  EXPECT_EQ(calls, 0);
  world.setTimeScale(1);
  h.frames(1, 0.01f);
  EXPECT_EQ(calls, 0) << "half a step";
  h.frames(1, 0.01f);
  EXPECT_EQ(calls, 1);
}

TEST_F(FixedStepHookTest, AThrowingHookIsLoggedAndTheOthersRun) {
  int later = 0;
  world.addFixedStepHook([](float) { throw std::runtime_error("no bodies"); });
  world.addFixedStepHook([&](float) { later++; });
  h.frames(1, 0.02f);
  EXPECT_EQ(later, 1);
  EXPECT_EQ(problems(), std::vector<std::string>{"Exception in fixed step hook: no bodies"});
}

TEST_F(FixedStepHookTest, AHookRemovedInsideAStepStopsAtOnce) {
  std::vector<std::string> calls;
  int second = 0;
  int first = world.addFixedStepHook([&](float) {
    calls.push_back("first");
    world.removeFixedStepHook(second);
  });
  second = world.addFixedStepHook([&](float) { calls.push_back("second"); });
  int added = 0;
  world.addFixedStepHook([&](float) {
    calls.push_back("third");
    world.removeFixedStepHook(first);  // itself goes on; the first is gone from the next step
    if (!added++) world.addFixedStepHook([&](float) { calls.push_back("added"); });
  });
  h.frames(2, 0.02f);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "third", "third", "added"}));
}

TEST_F(FixedStepHookTest, TheLoopIsBusyWhileAnyHookSaysSoAndNoLongerOnceItIsRemoved) {
  bool moving = false;
  world.addFixedStepHook([](float) {});
  int id = world.addFixedStepHook([](float) {}, [&] { return moving; });
  EXPECT_FALSE(world.fixedStepHooksBusy());
  moving = true;
  EXPECT_TRUE(world.fixedStepHooksBusy());
  world.removeFixedStepHook(id);
  EXPECT_FALSE(world.fixedStepHooksBusy());
}

}  // namespace
