// Routine scheduler queries a frame pacer relies on: the next wake time per clock and frame waiters.
#include <gtest/gtest.h>

#include <optional>

#include "engine_probes.h"
#include "platform/routine.h"
#include "platform/routine_scheduler.h"

namespace {

using engine::Routine;
using engine::RoutineAwaiter;
using engine_probes::EngineTest;

class Sleeper : public engine::Component {
 public:
  Routine waitOnce(RoutineAwaiter wait) { co_await wait; }
};

class RoutineSchedulerQueries : public EngineTest {
 protected:
  Sleeper& sleeper = make("Sleeper").AddComponent<Sleeper>();
  const engine::RoutineScheduler& routines = world.routines();
};

TEST_F(RoutineSchedulerQueries, NothingWaitingMeansNoWakeAndNoFrameWaiter) {
  EXPECT_FALSE(routines.nextWakeScaled());
  EXPECT_FALSE(routines.nextWakeReal());
  EXPECT_FALSE(routines.hasFrameWaiters());
}

TEST_F(RoutineSchedulerQueries, EachWaitKindShowsInItsOwnQuery) {
  struct Case {
    const char* name;
    RoutineAwaiter wait;
    std::optional<double> scaled, real;
    bool frameWaiter;
  };
  const Case cases[] = {
      {"next frame", engine::nextFrame(), std::nullopt, std::nullopt, true},
      {"end of frame", engine::endOfFrame(), std::nullopt, std::nullopt, true},
      {"scaled seconds", engine::seconds(0.5f), 0.5, std::nullopt, false},
      {"real seconds", engine::secondsRealtime(0.25f), std::nullopt, 0.25, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    double scaledNow = world.time(), realNow = world.unscaledTime();
    int id = sleeper.StartCoroutine(sleeper.waitOnce(c.wait));
    EXPECT_EQ(routines.hasFrameWaiters(), c.frameWaiter);
    ASSERT_EQ(routines.nextWakeScaled().has_value(), c.scaled.has_value());
    if (c.scaled) {
      EXPECT_NEAR(*routines.nextWakeScaled(), scaledNow + *c.scaled, 1e-6);
    }
    ASSERT_EQ(routines.nextWakeReal().has_value(), c.real.has_value());
    if (c.real) {
      EXPECT_NEAR(*routines.nextWakeReal(), realNow + *c.real, 1e-6);
    }
    sleeper.StopCoroutine(id);
    h.frames();  // the stopped routine leaves the list
    EXPECT_EQ(world.routineCount(), 0u);
  }
}

TEST_F(RoutineSchedulerQueries, TheEarliestOfSeveralWakesIsReportedAndMovesOnWhenItFires) {
  sleeper.StartCoroutine(sleeper.waitOnce(engine::seconds(1.0f)));
  sleeper.StartCoroutine(sleeper.waitOnce(engine::seconds(0.1f)));
  double start = world.time();
  EXPECT_NEAR(*routines.nextWakeScaled(), start + 0.1, 1e-6);
  h.seconds(0.2f);
  ASSERT_TRUE(routines.nextWakeScaled());
  EXPECT_NEAR(*routines.nextWakeScaled(), start + 1.0, 1e-6);
  h.seconds(1.0f);
  EXPECT_FALSE(routines.nextWakeScaled());
}

TEST_F(RoutineSchedulerQueries, ARoutineOfADestroyedOwnerNoLongerCounts) {
  sleeper.StartCoroutine(sleeper.waitOnce(engine::seconds(5.0f)));
  sleeper.StartCoroutine(sleeper.waitOnce(engine::nextFrame()));
  world.destroy(sleeper.gameObject());
  h.frames();
  EXPECT_FALSE(routines.nextWakeScaled());
  EXPECT_FALSE(routines.hasFrameWaiters());
}

}  // namespace
