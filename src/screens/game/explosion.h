// Explosion: pushes its object's 2D body away from where a finger touches down, the harder the
// closer the touch.
#pragma once

#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/rigidbody_2d.h"

namespace Quorvid_tarnfold {

class Explosion : public engine::Cloneable<Explosion> {
 public:
  float Power = 1;   // the force is Power × 100 at the touch, falling off to 0 at Radius
  float Radius = 1;  // reach of the push in world units

  // In each physics step of a frame whose first touch has just begun.
  void FixedUpdate() override;

  // A continuous force for the next step, away from expPosition, of expForce × (1 − distance /
  // expRadius), at least 0. A touch exactly on the body, or a reach of 0 or less, pushes nothing.
  static void AddExplosionForce(engine::Rigidbody2D& body, float expForce, engine::Vec3 expPosition, float expRadius);
};

// Pulls its object's body back to where it first stood, so pushed bodies drift home and come to
// rest there.
class HomePull : public engine::Cloneable<HomePull> {
 public:
  float stiffness = 8;  // force per world unit of distance, per unit of mass

  void Start() override;
  void FixedUpdate() override;

  // Moves home (a local position) and the object there, as when a new layout places it.
  void moveHome(engine::Vec3 home);

 private:
  engine::Vec3 home_;  // local position at start
  bool started_ = false;
};

}  // namespace Quorvid_tarnfold
