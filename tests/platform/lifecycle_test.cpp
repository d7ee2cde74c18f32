// Component lifecycle: hook order, Start timing, activation and enabling transitions, scene builds.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "engine_probes.h"

namespace {

using engine::GameObject;
using engine_probes::EngineTest;
using engine_probes::Journal;
using engine_probes::Probe;
using testing::ElementsAre;
using testing::IsEmpty;

class Lifecycle : public EngineTest {
 protected:
  Probe& probe(GameObject& o) { return o.AddComponent<Probe>(&journal); }
  // The journal since the last call.
  Journal take() { return std::exchange(journal, {}); }
  // A frame too short to reach a fixed step (for a few frames in a row).
  static constexpr float kShort = 0.001f;
};

TEST_F(Lifecycle, AnActiveObjectRunsAwakeEnableStartUpdateThenDisableDestroy) {
  GameObject& a = make("A");
  probe(a);
  EXPECT_THAT(take(), ElementsAre("A.Awake", "A.OnEnable"));
  h.frames(1, 0.02f);
  EXPECT_THAT(take(), ElementsAre("A.Start", "A.Update", "A.FixedUpdate"));
  h.frames(1, kShort);
  EXPECT_THAT(take(), ElementsAre("A.Update"));
  world.destroyImmediate(a);
  EXPECT_THAT(take(), ElementsAre("A.OnDisable", "A.OnDestroy"));
}

TEST_F(Lifecycle, UpdatesRunInHierarchyOrderAfterEveryStart) {
  GameObject& a = make("A");
  GameObject& b = make("B");
  probe(b);
  probe(make("A1", &a));
  probe(a);
  take();
  h.frames(1, kShort);  // no fixed step
  EXPECT_THAT(take(), ElementsAre("A.Start", "A1.Start", "B.Start", "A.Update", "A1.Update", "B.Update"));
}

TEST_F(Lifecycle, ObjectsCreatedDuringAFrameStartInTheNextFrame) {
  Probe& spawner = probe(make("Spawner"));
  Probe* spawned = nullptr;
  spawner.onUpdate = [&](Probe& self) {
    if (self.updates != 1) return;
    spawned = &probe(make("Spawned"));
  };
  h.frames(1, 0.02f);
  take();
  ASSERT_NE(spawned, nullptr);
  EXPECT_EQ(spawned->starts, 0);
  EXPECT_EQ(spawned->fixedUpdates, 0) << "no fixed step before its Start";
  take();
  h.frames(1, kShort);
  EXPECT_THAT(take(), ElementsAre("Spawned.Start", "Spawner.Update", "Spawned.Update"));
}

TEST_F(Lifecycle, ObjectsCreatedInStartWaitForTheNextFrame) {
  Probe& first = probe(make("First"));
  first.onStart = [&](Probe&) { probe(make("Late")); };
  take();
  h.frames(1, kShort);
  EXPECT_THAT(take(), ElementsAre("First.Start", "Late.Awake", "Late.OnEnable", "First.Update"));
  h.frames(1, kShort);
  EXPECT_THAT(take(), ElementsAre("Late.Start", "First.Update", "Late.Update"));
}

TEST_F(Lifecycle, SetActiveTransitions) {
  GameObject& parent = make("P");
  GameObject& child = make("C", &parent);
  probe(parent);
  probe(child);
  h.frames(1, kShort);
  take();

  struct Step {
    GameObject* object;
    bool active;
    Journal expected;
  };
  const Step steps[] = {
      {&child, false, {"C.OnDisable"}},
      {&child, false, {}},  // no change, no hook
      {&parent, false, {"P.OnDisable"}},
      {&child, true, {}},  // active itself, still under an inactive parent
      {&parent, true, {"P.OnEnable", "C.OnEnable"}},
      {&parent, false, {"P.OnDisable", "C.OnDisable"}},
      {&parent, true, {"P.OnEnable", "C.OnEnable"}},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    steps[i].object->SetActive(steps[i].active);
    EXPECT_EQ(take(), steps[i].expected) << "step " << i;
  }
}

TEST_F(Lifecycle, InactiveObjectsNeitherAwakeNorUpdateUntilActivated) {
  GameObject& o = make("O");
  o.SetActive(false);
  Probe& p = probe(o);
  h.frames(3, kShort);
  EXPECT_THAT(take(), IsEmpty());
  o.SetActive(true);
  h.frames(1, kShort);
  EXPECT_THAT(take(), ElementsAre("O.Awake", "O.OnEnable", "O.Start", "O.Update"));
  o.SetActive(false);
  o.SetActive(true);
  EXPECT_THAT(take(), ElementsAre("O.OnDisable", "O.OnEnable")) << "Awake runs once";
  h.frames(1, kShort);
  EXPECT_EQ(p.starts, 1) << "Start runs once";
}

TEST_F(Lifecycle, AHookThatSwitchesItsObjectOffStopsTheActivation) {
  struct Case {
    const char* name;
    bool inAwake;  // else in OnEnable
    Journal first;
  };
  const Case cases[] = {{"Awake", true, {"A.Awake"}}, {"OnEnable", false, {"A.Awake", "A.OnEnable", "A.OnDisable"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& o = make("O");
    o.SetActive(false);
    Probe& a = o.AddComponent<Probe>(&journal, "A");
    o.AddComponent<Probe>(&journal, "B");
    bool once = true;
    auto off = [&once](Probe& me) {
      if (std::exchange(once, false)) me.gameObject().SetActive(false);
    };
    if (c.inAwake)
      a.onAwake = off;
    else
      a.onEnable = off;
    o.SetActive(true);
    EXPECT_FALSE(o.activeInHierarchy());
    EXPECT_EQ(take(), c.first) << "nothing is enabled on an object that is off";
    o.SetActive(true);
    EXPECT_EQ(take(), (Journal{"A.OnEnable", "B.Awake", "B.OnEnable"}));
    world.destroyImmediate(o);
    take();
  }
}

TEST_F(Lifecycle, SetEnabledTransitions) {
  GameObject& o = make("O");
  Probe& p = probe(o);
  h.frames(1, kShort);
  take();

  p.setEnabled(false);
  EXPECT_THAT(take(), ElementsAre("O.OnDisable"));
  EXPECT_FALSE(p.isActiveAndEnabled());
  h.frames(2, 0.02f);
  EXPECT_THAT(take(), IsEmpty()) << "a disabled component gets neither Update nor FixedUpdate";
  p.setEnabled(true);
  EXPECT_THAT(take(), ElementsAre("O.OnEnable"));
  h.frames(1, kShort);
  EXPECT_THAT(take(), ElementsAre("O.Update"));

  o.SetActive(false);
  p.setEnabled(false);
  o.SetActive(true);
  EXPECT_THAT(take(), ElementsAre("O.OnDisable")) << "re-activating leaves a disabled component off";
}

TEST_F(Lifecycle, ADisabledComponentAwakesButStartsOnlyOnceEnabled) {
  GameObject& o = make("O");
  o.SetActive(false);
  Probe& p = probe(o);
  p.setEnabled(false);
  o.SetActive(true);
  EXPECT_THAT(take(), ElementsAre("O.Awake"));
  h.frames(2, kShort);
  EXPECT_THAT(take(), IsEmpty());
  p.setEnabled(true);
  h.frames(1, kShort);
  EXPECT_THAT(take(), ElementsAre("O.OnEnable", "O.Start", "O.Update"));
}

TEST_F(Lifecycle, OnDestroyOnlyForComponentsThatAwoke) {
  GameObject& o = make("O");
  o.SetActive(false);
  probe(o);
  world.destroyImmediate(o);
  EXPECT_THAT(take(), IsEmpty());
}

TEST_F(Lifecycle, DestroyingAParentTearsDownItsChildren) {
  GameObject& p = make("P");
  probe(p);
  probe(make("C", &p));
  take();
  world.destroyImmediate(p);
  EXPECT_THAT(take(), ElementsAre("P.OnDisable", "C.OnDisable", "C.OnDestroy", "P.OnDestroy"));
}

TEST_F(Lifecycle, FixedUpdateSeesTheFixedStepAsDeltaTime) {
  Probe& p = probe(make("O"));
  h.frames(1, 0.05f);
  EXPECT_THAT(p.fixedDeltas, ElementsAre(engine::World::kFixedDeltaTime, engine::World::kFixedDeltaTime));
  EXPECT_FLOAT_EQ(world.deltaTime(), 0.05f) << "the frame's delta is back after the steps";
}

TEST_F(Lifecycle, ASceneBuilderCreatesEveryObjectBeforeAnyAwake) {
  std::vector<std::string> seenInAwake;
  world.registerScene("Built", [&](engine::Scene& s) {
    GameObject& first = s.create("First");
    Probe& p = first.AddComponent<Probe>(&journal);
    p.onAwake = [&](Probe&) {
      for (const char* name : {"Second", "Second/Child"})
        if (h.find(name)) seenInAwake.push_back(name);
    };
    EXPECT_THAT(journal, IsEmpty()) << "no Awake while the scene is being built";
    GameObject& second = s.create("Second");
    s.create("Child", &second).AddComponent<Probe>(&journal);
    second.AddComponent<Probe>(&journal);
  });
  world.loadSceneNow("Built");
  EXPECT_THAT(seenInAwake, ElementsAre("Second", "Second/Child"));
  EXPECT_THAT(take(), ElementsAre("First.Awake", "First.OnEnable", "Second.Awake", "Second.OnEnable",
                                  "Child.Awake", "Child.OnEnable"));
}

TEST_F(Lifecycle, AnExceptionInAHookIsLoggedAndTheFrameGoesOn) {
  Probe& bad = probe(make("Bad"));
  Probe& good = probe(make("Good"));
  bad.onUpdate = [](Probe&) { throw std::runtime_error("boom"); };
  h.frames(3, kShort);
  EXPECT_EQ(good.updates, 3);
  EXPECT_EQ(h.log.count("Exception in Update: boom"), 3);
}

}  // namespace
