// Timed routines: end of frame, next frame, scaled and real seconds, ownership, stopping and errors.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine_probes.h"
#include "platform/routine.h"

namespace {

using engine::GameObject;
using engine::Routine;
using engine::RoutineAwaiter;
using engine_probes::EngineTest;
using engine_probes::Probe;
using testing::ElementsAre;
using testing::IsEmpty;

// Where in the frame a routine resumed.
struct Wake {
  std::string mark;
  int frame;
  int framesDrawn;
};

class Runner : public engine::Component {
 public:
  explicit Runner(const engine::HeadlessRenderer& renderer) : renderer_(renderer) {}
  std::vector<Wake> wakes;

  Routine waitThen(RoutineAwaiter wait, std::string mark) {
    co_await wait;
    note(mark);
  }
  Routine everyFrame(RoutineAwaiter wait, int times) {
    for (int i = 0; i < times; ++i) {
      co_await wait;
      note("tick");
    }
  }
  Routine failAfter(RoutineAwaiter wait) {
    co_await wait;
    note("before");
    throw std::runtime_error("routine broke");
  }
  void note(const std::string& mark) { wakes.push_back({mark, world().frameCount(), renderer_.framesRendered()}); }

 private:
  const engine::HeadlessRenderer& renderer_;
};

class Routines : public EngineTest {
 protected:
  Runner& runner(const std::string& name = "Runner") {
    return make(name).AddComponent<Runner>(h.backend.headlessRenderer());
  }
};

TEST_F(Routines, RunAtOnceUntilTheirFirstWait) {
  Runner& r = runner();
  r.StartCoroutine([](Runner& self) -> Routine {
    self.note("started");
    co_await engine::nextFrame();
    self.note("resumed");
  }(r));
  EXPECT_EQ(r.wakes.size(), 1u);
  EXPECT_EQ(world.routineCount(), 1u);
  h.frames();
  ASSERT_EQ(r.wakes.size(), 2u);
  EXPECT_EQ(r.wakes[1].frame, 1);
  h.frames();
  EXPECT_EQ(world.routineCount(), 0u) << "a finished routine is dropped";
}

TEST_F(Routines, EndOfFrameResumesAfterTheDrawingOfTheSameFrame) {
  Runner& r = runner();
  Probe& starter = r.gameObject().AddComponent<Probe>();
  starter.onUpdate = [&](Probe& self) {
    if (self.updates == 2) r.StartCoroutine(r.waitThen(engine::endOfFrame(), "end"));
  };
  h.frames(3);
  ASSERT_EQ(r.wakes.size(), 1u);
  EXPECT_EQ(r.wakes[0].frame, 2);
  EXPECT_EQ(r.wakes[0].framesDrawn, 2);
}

TEST_F(Routines, NextFrameResumesInTheFollowingFrameBeforeItIsDrawn) {
  Runner& r = runner();
  Probe& starter = r.gameObject().AddComponent<Probe>();
  starter.onUpdate = [&](Probe& self) {
    if (self.updates == 2) r.StartCoroutine(r.waitThen(engine::nextFrame(), "next"));
  };
  h.frames(4);
  ASSERT_EQ(r.wakes.size(), 1u);
  EXPECT_EQ(r.wakes[0].frame, 3);
  EXPECT_EQ(r.wakes[0].framesDrawn, 2);
}

TEST_F(Routines, RepeatedWaitsResumeOncePerFrame) {
  const RoutineAwaiter waits[] = {engine::endOfFrame(), engine::nextFrame()};
  for (const auto& wait : waits) {
    Runner& r = runner();
    r.StartCoroutine(r.everyFrame(wait, 10));
    h.frames(3);
    ASSERT_EQ(r.wakes.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(r.wakes[i].frame, world.frameCount() - 2 + static_cast<int>(i));
    world.destroyImmediate(r.gameObject());
  }
}

TEST_F(Routines, SecondsFollowTheirClock) {
  // Frames of 1/16 s keep the clock sums exact; every routine waits 0.5 s.
  constexpr float kDt = 1.f / 16.f;
  struct Case {
    const char* name;
    bool realtime;
    float timeScale;
    int wakeFrame;  // 0: never within 40 frames
  };
  const Case cases[] = {
      {"scaled, normal speed", false, 1, 8},
      {"scaled, double speed", false, 2, 4},
      {"scaled, half speed", false, 0.5f, 16},
      {"scaled, paused", false, 0, 0},
      {"real time, paused", true, 0, 8},
      {"real time, double speed", true, 2, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::Harness fresh;
    Runner& r = fresh.world.createScene("S").create("R").AddComponent<Runner>(fresh.backend.headlessRenderer());
    fresh.world.setTimeScale(c.timeScale);
    r.StartCoroutine(r.waitThen(c.realtime ? engine::secondsRealtime(0.5f) : engine::seconds(0.5f), "woke"));
    fresh.frames(40, kDt);
    if (c.wakeFrame == 0) {
      EXPECT_THAT(r.wakes, IsEmpty());
    } else {
      ASSERT_EQ(r.wakes.size(), 1u);
      EXPECT_EQ(r.wakes[0].frame, c.wakeFrame);
    }
  }
}

TEST_F(Routines, ScaledSecondsStandStillWhilePaused) {
  Runner& r = runner();
  h.frames(5, 0.1f);
  world.setTimeScale(0);
  r.StartCoroutine(r.waitThen(engine::seconds(0.25f), "woke"));
  h.frames(10, 0.1f);
  EXPECT_THAT(r.wakes, IsEmpty());
  world.setTimeScale(1);
  h.frames(3, 0.1f);
  ASSERT_EQ(r.wakes.size(), 1u);
  EXPECT_EQ(r.wakes[0].frame, 18);
}

TEST_F(Routines, ScaledSecondsStillWakeAfterDaysOfGameTime) {
  // About two weeks of game time pass in a few fast-forwarded frames; afterwards a frame of 1/16 s
  // must still move the clock on, or a waiting routine never wakes.
  world.setTimeScale(1e6f);
  h.frames(4, 1.f / 3.f);
  world.setTimeScale(1);
  Runner& r = runner();
  r.StartCoroutine(r.waitThen(engine::seconds(0.5f), "woke"));
  int start = world.frameCount();
  h.frames(12, 1.f / 16.f);
  ASSERT_EQ(r.wakes.size(), 1u);
  EXPECT_EQ(r.wakes[0].frame, start + 8);
}

TEST_F(Routines, EndWithTheirComponent) {
  struct Case {
    const char* name;
    void (*end)(engine::World&, Runner&);
  };
  const Case cases[] = {
      {"object destroyed", [](engine::World& w, Runner& r) { w.destroy(r.gameObject()); }},
      {"object destroyed now", [](engine::World& w, Runner& r) { w.destroyImmediate(r.gameObject()); }},
      {"component removed", [](engine::World&, Runner& r) { r.gameObject().removeComponent(r); }},
      {"object deactivated", [](engine::World&, Runner& r) { r.gameObject().SetActive(false); }},
      {"parent deactivated", [](engine::World&, Runner& r) { r.gameObject().parent()->SetActive(false); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::Harness fresh;
    engine::Scene& s = fresh.world.createScene("S");
    GameObject& holder = s.create("Holder");
    Runner& r = s.create("R", &holder).AddComponent<Runner>(fresh.backend.headlessRenderer());
    bool resumed = false;
    r.StartCoroutine([](bool& flag) -> Routine {
      co_await engine::seconds(0.1f);
      flag = true;
    }(resumed));
    c.end(fresh.world, r);
    fresh.frames(20);
    EXPECT_FALSE(resumed);
    EXPECT_EQ(fresh.world.routineCount(), 0u);
  }
}

TEST_F(Routines, DisablingTheComponentKeepsItsRoutinesRunning) {
  Runner& r = runner();
  r.StartCoroutine(r.waitThen(engine::nextFrame(), "woke"));
  r.setEnabled(false);
  h.frames();
  EXPECT_EQ(r.wakes.size(), 1u);
}

TEST_F(Routines, StopCoroutineEndsOnlyThatRoutine) {
  Runner& r = runner();
  int stopped = r.StartCoroutine(r.waitThen(engine::nextFrame(), "stopped"));
  r.StartCoroutine(r.waitThen(engine::nextFrame(), "kept"));
  r.StopCoroutine(stopped);
  h.frames(2);
  ASSERT_EQ(r.wakes.size(), 1u);
  EXPECT_EQ(r.wakes[0].mark, "kept");

  r.StartCoroutine(r.everyFrame(engine::nextFrame(), 10));
  r.StartCoroutine(r.everyFrame(engine::endOfFrame(), 10));
  r.StopAllCoroutines();
  h.frames(2);
  EXPECT_EQ(r.wakes.size(), 1u);
  EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(Routines, ARoutineCanStopItselfOrStartAnother) {
  Runner& r = runner();
  int self = 0;
  self = r.StartCoroutine([](Runner& me, int& id) -> Routine {
    co_await engine::nextFrame();
    me.StartCoroutine(me.waitThen(engine::nextFrame(), "child"));
    me.StopCoroutine(id);
    co_await engine::nextFrame();
    me.note("after stop");
  }(r, self));
  h.frames(3);
  ASSERT_EQ(r.wakes.size(), 1u);
  EXPECT_EQ(r.wakes[0].mark, "child");
  EXPECT_EQ(r.wakes[0].frame, 2);
}

TEST_F(Routines, AnExceptionEndsTheRoutineWithALogLine) {
  Runner& r = runner();
  r.StartCoroutine(r.failAfter(engine::nextFrame()));
  r.StartCoroutine(r.everyFrame(engine::nextFrame(), 3));
  h.frames(4);
  ASSERT_EQ(r.wakes.size(), 4u);
  EXPECT_EQ(r.wakes[0].mark, "before");
  EXPECT_EQ(h.log.count("Exception in routine: routine broke"), 1);
  EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(Routines, AMissingReferenceInARoutineIsLogged) {
  Runner& r = runner();
  GameObject& gone = make("Gone");
  engine::Ref<GameObject> ref = gone;
  world.destroyImmediate(gone);
  r.StartCoroutine([](engine::Ref<GameObject> target) -> Routine {
    co_await engine::nextFrame();
    target->SetActive(false);
  }(ref));
  h.frames(2);
  EXPECT_EQ(h.log.count("Exception in routine: access to a destroyed or absent object"), 1);
}

TEST_F(Routines, AreNotStartedOnAnInactiveObject) {
  Runner& r = runner();
  r.gameObject().SetActive(false);
  bool ran = false;
  int id = r.StartCoroutine([](bool& flag) -> Routine {
    flag = true;
    co_return;
  }(ran));
  EXPECT_EQ(id, 0);
  EXPECT_FALSE(ran);
  ASSERT_EQ(problems().size(), 1u);
  EXPECT_THAT(problems()[0], testing::StartsWith("Routine not started: "));
}

}  // namespace
