// Deferred and immediate destruction, Ref invalidation and null-reference errors caught per step.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "engine_probes.h"
#include "platform/routine.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::Ref;
using engine_probes::EngineTest;
using engine_probes::Journal;
using engine_probes::Probe;
using testing::ElementsAre;

class Destruction : public EngineTest {};

TEST_F(Destruction, ARefTestsFalseOnceItsTargetIsGone) {
  GameObject& o = make("O");
  Probe& p = o.AddComponent<Probe>();
  GameObject& child = make("Child", &o);
  Ref<GameObject> objectRef = o;
  Ref<Component> componentRef = &p;
  Ref<GameObject> childRef = child;
  Ref<Probe> copied = componentRef.get() ? Ref<Probe>(&p) : Ref<Probe>();
  ASSERT_TRUE(objectRef && componentRef && childRef && copied);
  EXPECT_EQ(componentRef, &p);

  world.destroyImmediate(o);
  EXPECT_FALSE(objectRef);
  EXPECT_FALSE(componentRef);
  EXPECT_FALSE(childRef) << "children go with their parent";
  EXPECT_FALSE(copied);
  EXPECT_EQ(objectRef.get(), nullptr);
  EXPECT_EQ(Ref<GameObject>(), Ref<GameObject>(nullptr));
  EXPECT_THROW((void)objectRef->name(), engine::MissingReference);
}

TEST_F(Destruction, DeferredDestroyWaitsForTheEndOfTheFrame) {
  GameObject& victim = make("Victim");
  Ref<GameObject> ref = victim;
  Probe& killer = make("Killer").AddComponent<Probe>();
  killer.onUpdate = [&](Probe& self) {
    if (self.updates != 1) return;
    world.destroy(victim);
    EXPECT_TRUE(ref) << "still there right after the call";
    EXPECT_TRUE(ref->destroyPending());
  };
  h.frames();
  EXPECT_FALSE(ref);
}

// Records, in its end-of-frame routine and through the drawing, whether the watched object exists.
class Witness : public Component, public engine::Drawable {
 public:
  Ref<GameObject> watched;
  std::vector<bool> seenAtDraw, seenAtEndOfFrame;
  void draw(engine::DrawList&, bool) override { seenAtDraw.push_back(static_cast<bool>(watched)); }
  engine::Drawable* asDrawable() override { return this; }
  engine::Routine watch() {
    co_await engine::endOfFrame();
    seenAtEndOfFrame.push_back(static_cast<bool>(watched));
  }
};

TEST_F(Destruction, DeferredDestroyIsDoneBeforeDrawingAndTheEndOfFrameRoutines) {
  GameObject& victim = make("Victim");
  Witness& w = make("Witness").AddComponent<Witness>();
  w.watched = victim;
  Probe& killer = make("Killer").AddComponent<Probe>();
  killer.onUpdate = [&](Probe&) {
    if (w.watched) world.destroy(*w.watched);
  };
  w.StartCoroutine(w.watch());
  h.frames();
  EXPECT_THAT(w.seenAtDraw, ElementsAre(false));
  EXPECT_THAT(w.seenAtEndOfFrame, ElementsAre(false));
}

TEST_F(Destruction, DestroyingAnotherObjectDuringAnUpdateIsSafe) {
  struct Case {
    const char* name;
    bool immediate;
    bool victimUpdatesThatFrame;
  };
  const Case cases[] = {{"deferred", false, true}, {"immediate", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Probe& killer = make("Killer").AddComponent<Probe>(&journal);
    GameObject& victim = make("Victim");
    victim.AddComponent<Probe>(&journal);
    make("Child", &victim).AddComponent<Probe>(&journal);
    Probe& bystander = make("Bystander").AddComponent<Probe>(&journal);
    h.frames(1, 0.001f);
    journal.clear();
    killer.onUpdate = [&](Probe&) {
      if (c.immediate)
        world.destroyImmediate(victim);
      else
        world.destroy(victim);
    };
    h.frames(1, 0.001f);
    Journal expected{"Killer.Update"};
    if (c.immediate) expected.insert(expected.end(), {"Victim.OnDisable", "Child.OnDisable", "Child.OnDestroy",
                                                      "Victim.OnDestroy"});
    if (c.victimUpdatesThatFrame) expected.insert(expected.end(), {"Victim.Update", "Child.Update"});
    expected.push_back("Bystander.Update");
    if (!c.immediate) expected.insert(expected.end(), {"Victim.OnDisable", "Child.OnDisable", "Child.OnDestroy",
                                                       "Victim.OnDestroy"});
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(h.find("Victim"), nullptr);
    EXPECT_EQ(bystander.updates, 2);
    world.destroyImmediate(killer.gameObject());
    world.destroyImmediate(bystander.gameObject());
  }
}

TEST_F(Destruction, AnObjectCanDestroyItselfInItsOwnUpdate) {
  const bool immediate[] = {false, true};
  for (bool now : immediate) {
    Probe& self = make("Self").AddComponent<Probe>();
    Ref<GameObject> ref = self.gameObject();
    self.onUpdate = [&world = world, now](Probe& me) {
      if (now)
        world.destroyImmediate(me.gameObject());
      else
        world.destroy(me.gameObject());
    };
    h.frames(2);
    EXPECT_FALSE(ref) << (now ? "immediate" : "deferred");
  }
  EXPECT_TRUE(problems().empty());
}

TEST_F(Destruction, DestroyingTwiceOrAfterDestroyImmediateIsHarmless) {
  GameObject& o = make("O");
  o.AddComponent<Probe>(&journal);
  world.destroy(o);
  world.destroy(o);
  world.destroyImmediate(o);
  h.frames();
  EXPECT_THAT(journal, ElementsAre("O.Awake", "O.OnEnable", "O.OnDisable", "O.OnDestroy"));
}

TEST_F(Destruction, RemovingAComponentLeavesTheObject) {
  GameObject& o = make("O");
  Probe& p = o.AddComponent<Probe>(&journal);
  Ref<Probe> ref = p;
  o.removeComponent(p);
  EXPECT_TRUE(ref) << "removal is deferred";
  h.frames(1, 0.01f);
  EXPECT_FALSE(ref);
  EXPECT_EQ(o.GetComponent<Probe>(), nullptr);
  EXPECT_EQ(h.find("O"), &o);
  EXPECT_THAT(journal, ElementsAre("O.Awake", "O.OnEnable", "O.Start", "O.Update", "O.OnDisable", "O.OnDestroy"));
}

TEST_F(Destruction, ANullRefDereferenceEndsOnlyThatStepAndIsLogged) {
  GameObject& gone = make("Gone");
  Ref<GameObject> ref = gone;
  world.destroyImmediate(gone);
  Probe& user = make("User").AddComponent<Probe>();
  Probe& next = make("Next").AddComponent<Probe>();
  int reached = 0;
  user.onUpdate = [&](Probe&) {
    ref->SetActive(false);
    reached++;
  };
  user.onFixedUpdate = [&](Probe&) { (void)ref->name(); };
  h.frames(2, 0.02f);
  EXPECT_EQ(reached, 0);
  EXPECT_EQ(next.updates, 2) << "the game goes on";
  EXPECT_EQ(user.updates, 2);
  EXPECT_EQ(h.log.count("Exception in Update: access to a destroyed or absent object"), 2);
  EXPECT_EQ(h.log.count("Exception in FixedUpdate: access to a destroyed or absent object"), 2);
}

TEST_F(Destruction, HooksThatDestroyOtherObjectsDuringATeardownAreSafe) {
  GameObject& parent = make("Parent");
  GameObject& first = make("First", &parent);
  GameObject& second = make("Second", &parent);
  GameObject& third = make("Third", &parent);
  Ref<GameObject> secondRef = second, thirdRef = third;
  Probe& p = first.AddComponent<Probe>();
  p.onDestroy = [&](Probe&) {
    if (secondRef) world.destroyImmediate(*secondRef);
  };
  Probe& q = third.AddComponent<Probe>();
  q.onDisable = [&](Probe&) { world.destroyImmediate(*thirdRef); };
  world.destroyImmediate(parent);
  EXPECT_FALSE(secondRef);
  EXPECT_FALSE(thirdRef);
  EXPECT_EQ(h.find("Parent"), nullptr);
}

// A hook that destroys its own object at once, while the engine is still delivering hooks to
// that object (a component being removed, the object being switched on or off).
TEST_F(Destruction, AHookThatDestroysItsOwnObjectAtOnceIsSafe) {
  struct Case {
    const char* name;
    bool startInactive;
    void (*arm)(Probe& p, std::function<void(Probe&)> kill);
    void (*trigger)(GameObject& o, Probe& p);
  };
  const Case cases[] = {
      {"Awake on activation", true, [](Probe& p, auto kill) { p.onAwake = kill; },
       [](GameObject& o, Probe&) { o.SetActive(true); }},
      {"OnDisable on deactivation", false, [](Probe& p, auto kill) { p.onDisable = kill; },
       [](GameObject& o, Probe&) { o.SetActive(false); }},
      {"OnDisable on component removal", false, [](Probe& p, auto kill) { p.onDisable = kill; },
       [](GameObject& o, Probe& p) { o.removeComponent(p); }},
      {"OnDestroy on component removal", false, [](Probe& p, auto kill) { p.onDestroy = kill; },
       [](GameObject& o, Probe& p) { o.removeComponent(p); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& o = make("O");
    if (c.startInactive) o.SetActive(false);
    Probe& p = o.AddComponent<Probe>();
    Probe& after = o.AddComponent<Probe>();
    make("Child", &o).AddComponent<Probe>();
    h.frames();
    Ref<GameObject> ref = o;
    Ref<Probe> afterRef = after;
    c.arm(p, [&world = world](Probe& me) { world.destroyImmediate(me.gameObject()); });
    c.trigger(o, p);
    h.frames();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(afterRef);
    EXPECT_EQ(h.find("O"), nullptr);
  }
  EXPECT_TRUE(problems().empty());
}

}  // namespace
