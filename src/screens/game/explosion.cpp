// The touch-repelled bodies.
#include "screens/game/explosion.h"

#include <cmath>

#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/motion.h"
#include "platform/world.h"

namespace Quorvid_tarnfold {

using engine::GameObject;

void Explosion::AddExplosionForce(engine::Rigidbody2D& body, float expForce, engine::Vec3 expPosition,
                                  float expRadius) {
  if (!(expRadius > 0)) return;
  engine::Vec2 at = body.position();
  engine::Vec3 d{at.x - expPosition.x, at.y - expPosition.y, body.gameObject().position().z - expPosition.z};
  float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (!(length > 0) || !std::isfinite(length)) return;
  float k = 1 - length / expRadius;
  if (!(k > 0)) return;
  body.AddForce({d.x / length * expForce * k, d.y / length * expForce * k});
}

void Explosion::FixedUpdate() {
  // With motion reduced the dots stay where they rest.
  if (engine::reducedMotion(world())) return;
  const engine::Input& in = world().input();
  if (in.touchCount() == 0) return;
  const engine::Touch& t = in.touch(0);
  if (t.phase != engine::TouchPhase::Began) return;
  auto* body = GetComponent<engine::Rigidbody2D>();
  engine::Camera* cam = world().mainCamera();
  if (!body || !cam) return;
  engine::Vec3 p = cam->ScreenToWorldPoint({t.position.x, t.position.y, 10});
  AddExplosionForce(*body, Power * 100, p, Radius);
}

void HomePull::Start() {
  home_ = gameObject().localPosition();
  started_ = true;
}

void HomePull::moveHome(engine::Vec3 home) {
  home_ = home;
  started_ = true;
  gameObject().setLocalPosition(home);
  if (auto* body = GetComponent<engine::Rigidbody2D>()) body->setVelocity({0, 0});
}

void HomePull::FixedUpdate() {
  auto* body = started_ ? GetComponent<engine::Rigidbody2D>() : nullptr;
  if (!body) return;
  // Home is kept in the parent's space, so dots on a panel that slides go home with it.
  GameObject* parent = gameObject().parent();
  engine::Vec3 target = parent ? parent->transformPoint(home_) : home_;
  engine::Vec2 at = body->position();
  engine::Vec2 off{target.x - at.x, target.y - at.y};
  if (std::fabs(off.x) < 0.5f && std::fabs(off.y) < 0.5f) {
    // Damping alone never brings the speed to exactly 0, and a body that still moves keeps
    // frames coming: a slow body at home is stopped.
    engine::Vec2 v = body->velocity();
    if (v.x != 0 || v.y != 0) {
      if (std::fabs(v.x) < 2 && std::fabs(v.y) < 2) body->setVelocity({0, 0});
    }
    return;
  }
  body->AddForce({off.x * stiffness * body->mass(), off.y * stiffness * body->mass()});
}

}  // namespace Quorvid_tarnfold
