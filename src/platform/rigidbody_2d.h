// Rigidbody2D: a 2D physics body on its object, moving the object in every fixed step.
#pragma once

#include "platform/component.h"
#include "platform/math.h"
#include "platform/physics_world.h"

namespace engine {

// The body lives while the component is active and enabled (made at the first enabling, kept
// while disabled, removed with the component). It follows the object: a position game code
// sets on the object, or on a parent, is where the body goes on from at the next step. After
// each step the object takes the body's position in the plane and keeps its own z. A copy of the
// component gets a body of its own with the same settings and velocity.
class Rigidbody2D : public Cloneable<Rigidbody2D> {
 public:
  Rigidbody2D() = default;
  Rigidbody2D(const Rigidbody2D& other);

  // Settings; each takes effect at once. Values out of range throw std::invalid_argument.
  float mass() const { return settings_.mass; }
  void setMass(float mass);
  float linearDamping() const { return settings_.linearDamping; }
  void setLinearDamping(float damping);
  // 0 by default: a body does not fall unless asked to.
  float gravityScale() const { return settings_.gravityScale; }
  void setGravityScale(float scale);

  // World units per second.
  Vec2 velocity() const;
  void setVelocity(Vec2 velocity);
  // A force (mass × world units per second squared) at the centre of mass during the next fixed
  // step; called in every FixedUpdate it acts continuously. Ignored while the body is not
  // simulated (its object inactive or the component disabled).
  void AddForce(Vec2 force);

  // The object's world position in the plane.
  Vec2 position() const;
  // Whether the body takes part in the steps now.
  bool simulated() const { return body_.enabled(); }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void applySettings(const BodySettings& settings);
  void beforeStep();
  void afterStep();

  BodySettings settings_;
  Vec2 velocity_;       // kept while there is no body, or while it is disabled
  PhysicsBody body_;
  Vec2 objectAt_;       // the object's position the body last agreed with
  Vec2 bodyAt_;         // the body's position after the last step
  bool warnedBadPosition_ = false;
};

}  // namespace engine
