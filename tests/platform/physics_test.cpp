// 2D bodies: forces, velocity and damping over fixed steps, the object and its body kept in step
// both ways, bodies that go with their component, copies with their own body, pausing.
#include "platform/rigidbody_2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "platform/engine_probes.h"
#include "platform/physics_world.h"

namespace {

using engine::PhysicsWorld;
using engine::Rigidbody2D;
using engine::Vec2;
using engine::Vec3;
using engine_probes::EngineTest;
using engine_probes::GameObject;
using engine_probes::Probe;

constexpr float kStep = engine::World::kFixedDeltaTime;

// Where a body starting at rest is after n steps under a constant acceleration a: the solver
// integrates velocity first, then position (v_i = i·a·dt, x_n = Σ v_i·dt).
float travelled(float a, int n) { return a * kStep * kStep * static_cast<float>(n * (n + 1)) / 2; }

class PhysicsTest : public EngineTest {
 protected:
  // One fixed step per frame.
  void steps(int n) { h.frames(n, kStep); }

  Rigidbody2D& body(const std::string& name, Vec3 at = {}) {
    GameObject& o = make(name);
    o.setLocalPosition(at);
    return o.AddComponent<Rigidbody2D>();
  }

  // Pushes its body with a force in every fixed step, as the touch-repelled effect does.
  Probe& pushEveryStep(Rigidbody2D& rb, Vec2 force) {
    Probe& p = rb.gameObject().AddComponent<Probe>();
    p.onFixedUpdate = [&rb, force](Probe&) { rb.AddForce(force); };
    return p;
  }

  PhysicsWorld& physics() { return PhysicsWorld::of(world); }
};

TEST_F(PhysicsTest, AForceInEveryStepMovesTheBodyAndItsObjectThatWay) {
  struct Case {
    const char* name;
    Vec2 force;
    float mass;
  };
  const Case cases[] = {
      {"right", {100, 0}, 1},   {"left", {-100, 0}, 1},    {"up", {0, 250}, 1},
      {"down-left", {-60, -80}, 1}, {"a heavier body moves less", {100, 0}, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::Harness fresh;
    GameObject& o = fresh.world.createScene("S").create("Body");
    o.setLocalPosition({10, 20, 5});
    auto& rb = o.AddComponent<Rigidbody2D>();
    rb.setMass(c.mass);
    auto& p = o.AddComponent<Probe>();
    p.onFixedUpdate = [&rb, &c](Probe&) { rb.AddForce(c.force); };
    fresh.frames(50, kStep);

    const Vec3 at = o.position();
    EXPECT_NEAR(at.x, 10 + travelled(c.force.x / c.mass, 50), 0.01f);
    EXPECT_NEAR(at.y, 20 + travelled(c.force.y / c.mass, 50), 0.01f);
    EXPECT_EQ(at.z, 5) << "the plane's depth stays the object's";
    EXPECT_NEAR(rb.velocity().x, c.force.x / c.mass * 50 * kStep, 0.01f);
    EXPECT_NEAR(rb.velocity().y, c.force.y / c.mass * 50 * kStep, 0.01f);
  }
}

TEST_F(PhysicsTest, AForceAddedOnceActsForOneStepOnly) {
  auto& rb = body("Body");
  steps(1);
  rb.AddForce({500, 0});
  rb.AddForce({500, 0});  // forces before a step add up
  steps(10);
  EXPECT_NEAR(rb.velocity().x, 1000 * kStep, 1e-3f);
  EXPECT_NEAR(rb.position().x, 1000 * kStep * kStep * 10, 1e-3f);
}

TEST_F(PhysicsTest, VelocityDampingAndGravityActAsSet) {
  struct Case {
    const char* name;
    float damping, gravityScale;
    Vec2 velocity;
    Vec2 afterTenSteps;
  };
  const float decay = std::pow(1 / (1 + kStep * 2.f), 10.f);
  const Case cases[] = {
      {"keeps its velocity", 0, 0, {100, -50}, {100, -50}},
      {"damping slows it", 2, 0, {100, 0}, {100 * decay, 0}},
      {"no gravity by default", 0, 0, {0, 0}, {0, 0}},
      {"falls with gravity", 0, 1, {0, 0}, {0, -981 * 10 * kStep}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::Harness fresh;
    auto& rb = fresh.world.createScene("S").create("Body").AddComponent<Rigidbody2D>();
    rb.setLinearDamping(c.damping);
    rb.setGravityScale(c.gravityScale);
    rb.setVelocity(c.velocity);
    fresh.frames(10, kStep);
    EXPECT_NEAR(rb.velocity().x, c.afterTenSteps.x, 0.01f);
    EXPECT_NEAR(rb.velocity().y, c.afterTenSteps.y, 0.01f);
  }
}

TEST_F(PhysicsTest, APositionSetOnTheObjectIsWhereTheBodyGoesOnFrom) {
  GameObject& parent = make("Parent");
  GameObject& o = make("Body", &parent);
  auto& rb = o.AddComponent<Rigidbody2D>();
  rb.setVelocity({100, 0});
  steps(1);
  EXPECT_NEAR(o.position().x, 2, 1e-4f);

  o.setPosition({300, 200, 0});
  steps(1);
  EXPECT_NEAR(o.position().x, 302, 1e-3f);
  EXPECT_NEAR(o.position().y, 200, 1e-3f);

  parent.setLocalPosition({-1000, 0, 0});  // moving a parent moves the body too
  steps(1);
  EXPECT_NEAR(o.position().x, -1000 + 302 + 2, 1e-3f);
  EXPECT_NEAR(o.localPosition().x, 304, 1e-3f);
}

TEST_F(PhysicsTest, ABodyAtRestLeavesItsObjectExactlyWhereItIs) {
  auto& rb = body("Body", {123.456f, -78.9f, 1});
  steps(20);
  EXPECT_EQ(rb.gameObject().position(), (Vec3{123.456f, -78.9f, 1}));
}

TEST_F(PhysicsTest, ABodyGoesWithItsComponent) {
  struct Case {
    const char* name;
    void (*remove)(engine::World&, GameObject&);
  };
  const Case cases[] = {
      {"object destroyed", [](engine::World& w, GameObject& o) { w.destroy(o); }},
      {"object destroyed at once", [](engine::World& w, GameObject& o) { w.destroyImmediate(o); }},
      {"component removed", [](engine::World&, GameObject& o) { o.removeComponent(*o.GetComponent<Rigidbody2D>()); }},
      {"parent destroyed",
       [](engine::World& w, GameObject& o) {
         o.setParent(&o.scene()->create("Parent"));
         w.destroy(*o.parent());
       }},
      {"scene unloaded", [](engine::World& w, GameObject&) { w.unloadScene("S"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::Harness fresh;
    engine::Scene& s = fresh.world.createScene("S");
    GameObject& gone = s.create("Gone");
    gone.AddComponent<Rigidbody2D>();
    auto& stays = fresh.world.createScene("Other").create("Stays").AddComponent<Rigidbody2D>();
    stays.setVelocity({50, 0});
    PhysicsWorld& physics = PhysicsWorld::of(fresh.world);
    EXPECT_EQ(physics.bodyCount(), 2u);
    c.remove(fresh.world, gone);
    fresh.frames(1, kStep);
    EXPECT_EQ(physics.bodyCount(), 1u);
    EXPECT_NEAR(stays.position().x, 1, 1e-4f) << "the other body steps on";
  }
}

TEST_F(PhysicsTest, NothingMovesWhileTimeStandsStill) {
  auto& rb = body("Body");
  rb.setVelocity({100, 0});
  pushEveryStep(rb, {0, 100});
  world.setTimeScale(0);
  h.frames(30);
  EXPECT_EQ(rb.position(), (Vec2{0, 0}));
  EXPECT_EQ(rb.velocity(), (Vec2{100, 0}));
  world.setTimeScale(1);
  steps(1);
  EXPECT_NEAR(rb.position().x, 2, 1e-4f);
  EXPECT_GT(rb.position().y, 0);
}

TEST_F(PhysicsTest, ACopyHasABodyOfItsOwn) {
  auto& original = body("Original");
  original.setMass(2);
  original.setLinearDamping(0.5f);
  original.setVelocity({0, 10});
  GameObject& copyObject = world.instantiate(original.gameObject(), nullptr);
  auto* copy = copyObject.GetComponent<Rigidbody2D>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(physics().bodyCount(), 2u);
  EXPECT_EQ(copy->mass(), 2);
  EXPECT_EQ(copy->linearDamping(), 0.5f);
  EXPECT_EQ(copy->velocity(), (Vec2{0, 10}));

  copy->setVelocity({0, 0});
  copy->AddForce({200, 0});
  steps(1);
  EXPECT_GT(copy->position().x, 0);
  EXPECT_EQ(original.position().x, 0) << "the force was the copy's";
  EXPECT_GT(original.position().y, 0);
  EXPECT_EQ(copy->position().y, 0);

  world.destroyImmediate(copyObject);
  EXPECT_EQ(physics().bodyCount(), 1u);
}

TEST_F(PhysicsTest, ABodyRestsWhileItsObjectIsInactiveAndGoesOnFromWhereTheObjectIs) {
  auto& rb = body("Body");
  rb.setVelocity({100, 0});
  GameObject& o = rb.gameObject();
  o.SetActive(false);
  EXPECT_FALSE(rb.simulated());
  rb.AddForce({1000, 0});  // ignored while not simulated
  steps(5);
  EXPECT_EQ(rb.position(), (Vec2{0, 0}));

  o.setPosition({50, 50, 0});
  o.SetActive(true);
  EXPECT_TRUE(rb.simulated());
  steps(1);
  EXPECT_NEAR(rb.position().x, 52, 1e-3f);
  EXPECT_NEAR(rb.velocity().x, 100, 1e-3f) << "velocity kept, the ignored force never counted";
  EXPECT_EQ(physics().bodyCount(), 1u);
}

TEST_F(PhysicsTest, ValuesThatAreNotNumbersAreRefused) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  auto& rb = body("Body");
  EXPECT_THROW(rb.AddForce({nan, 0}), std::invalid_argument);
  EXPECT_THROW(rb.setVelocity({0, inf}), std::invalid_argument);
  EXPECT_THROW(rb.setMass(0), std::invalid_argument);
  EXPECT_THROW(rb.setMass(-1), std::invalid_argument);
  EXPECT_THROW(rb.setLinearDamping(-0.1f), std::invalid_argument);
  EXPECT_THROW(rb.setGravityScale(nan), std::invalid_argument);
  EXPECT_THROW(physics().setGravity({0, inf}), std::invalid_argument);
  Rigidbody2D unattached;
  EXPECT_THROW(unattached.setMass(nan), std::invalid_argument) << "refused before a body exists";
  EXPECT_EQ(rb.mass(), 1);
  EXPECT_EQ(rb.linearDamping(), 0);

  // Thrown inside a step, it ends that step of the game only.
  pushEveryStep(rb, {nan, 0});
  rb.setVelocity({100, 0});
  steps(1);
  EXPECT_NEAR(rb.position().x, 2, 1e-4f);
  EXPECT_EQ(problems().size(), 1u);
}

TEST_F(PhysicsTest, AnObjectMovedToAPositionThatIsNotANumberGetsItsBodysPositionBack) {
  auto& rb = body("Body");
  rb.setVelocity({100, 0});
  rb.gameObject().setPosition({std::numeric_limits<float>::quiet_NaN(), 0, 0});
  steps(3);
  EXPECT_NEAR(rb.position().x, 6, 1e-3f);
  EXPECT_EQ(problems(), std::vector<std::string>{
                            "Rigidbody2D on Body: its position is not a number; the body stays where it was"});
}

TEST_F(PhysicsTest, TheWorldTellsWhetherAnyBodyIsMoving) {
  EXPECT_FALSE(physics().anyBodyMoving()) << "no bodies";
  auto& rb = body("Body");
  EXPECT_FALSE(physics().anyBodyMoving()) << "at rest, no gravity felt";
  rb.AddForce({10, 0});
  EXPECT_TRUE(physics().anyBodyMoving()) << "a force waits";
  steps(1);
  EXPECT_TRUE(physics().anyBodyMoving()) << "the force gave it a velocity";
  rb.setVelocity({0, 0});
  EXPECT_FALSE(physics().anyBodyMoving());
  rb.setGravityScale(1);
  EXPECT_TRUE(physics().anyBodyMoving()) << "about to fall";
  EXPECT_TRUE(world.fixedStepHooksBusy()) << "the frame loop hears it";
  rb.gameObject().SetActive(false);
  EXPECT_FALSE(physics().anyBodyMoving()) << "an inactive object's body does not count";
  EXPECT_FALSE(world.fixedStepHooksBusy());
}

TEST_F(PhysicsTest, TheWorldsPhysicsIsMadeOnceAndStepsOncePerFixedStep) {
  PhysicsWorld& first = PhysicsWorld::of(world);
  EXPECT_EQ(&PhysicsWorld::of(world), &first);
  auto& rb = body("Body");
  rb.setVelocity({100, 0});
  steps(1);
  EXPECT_NEAR(rb.position().x, 2, 1e-4f) << "one step, not one per look-up";
}

}  // namespace
