// 2D physics of one World: bodies with a position, velocity, damping, gravity and forces, advanced
// in the fixed step. The physics library stays inside physics_world.cpp.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "platform/math.h"

namespace engine {

class PhysicsBody;
class World;

struct BodySettings {
  float mass = 1;           // > 0
  float linearDamping = 0;  // >= 0; slows the body by v / (1 + dt × damping) per step
  float gravityScale = 0;   // how much of the world's gravity the body feels
};

// Bodies carry no shapes: they move under forces and never collide. Positions, velocities and
// forces are in world units (the library works in metres; kUnitsPerMetre converts, so that
// speeds of the size of the screen stay inside the library's per-step limit of 2 m, which makes
// 10,000 units a second at the fixed step).
class PhysicsWorld {
 public:
  static constexpr float kUnitsPerMetre = 100.f;

  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The physics of a World, made on first use and from then on stepped by its fixed step.
  static PhysicsWorld& of(World& world);

  // World units per second squared; (0, -981) by default, i.e. the earth's at kUnitsPerMetre.
  Vec2 gravity() const;
  void setGravity(Vec2 gravity);

  // Advances every enabled body by dt seconds; the owners' step callbacks run before and after.
  void step(float dt);
  std::size_t bodyCount() const;
  // Some enabled body moves or is about to (a velocity, a force waiting, gravity it feels): the
  // frame loop must keep running fixed steps even when nothing else changes.
  bool anyBodyMoving() const;

  // Throws std::invalid_argument for settings or a position that are not usable numbers.
  PhysicsBody createBody(const BodySettings& settings, Vec2 position);

  // Opaque outside physics_world.cpp.
  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
  World* world_ = nullptr;
  int hookId_ = 0;
};

// The handle of one body, owned by whoever holds it: destroying or resetting the handle removes
// the body from its world. Once the world is gone the handle is empty; an empty handle answers
// zero and ignores changes. Setters throw std::invalid_argument for values that are not finite.
class PhysicsBody {
 public:
  PhysicsBody() = default;
  ~PhysicsBody();
  PhysicsBody(PhysicsBody&& other) noexcept;
  PhysicsBody& operator=(PhysicsBody&& other) noexcept;
  PhysicsBody(const PhysicsBody&) = delete;
  PhysicsBody& operator=(const PhysicsBody&) = delete;

  explicit operator bool() const;
  void reset();

  Vec2 position() const;
  // Moves the body there at once (no sweep: nothing collides).
  void setPosition(Vec2 position);
  Vec2 velocity() const;
  void setVelocity(Vec2 velocity);
  // A force at the centre of mass for the next step only; forces added before a step add up.
  void addForce(Vec2 force);
  void apply(const BodySettings& settings);
  // A disabled body keeps its state but takes no part in steps.
  void setEnabled(bool enabled);
  bool enabled() const;
  // Called by each step of the world, before and after it moves the bodies; an exception in
  // either is logged and the step goes on for the other bodies.
  void onStep(std::function<void()> before, std::function<void()> after);

 private:
  friend class PhysicsWorld;
  PhysicsBody(std::weak_ptr<PhysicsWorld::Impl> world, int id) : world_(std::move(world)), id_(id) {}
  std::weak_ptr<PhysicsWorld::Impl> world_;
  int id_ = 0;
};

}  // namespace engine
