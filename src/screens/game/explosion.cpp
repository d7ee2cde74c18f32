// The touch-repelled bodies.
#include "screens/game/explosion.h"

#include <cmath>

#include "platform/camera.h"
#include "platform/input.h"
#include "platform/world.h"

namespace Quorvid_tarnfold {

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
  if (auto* body = GetComponent<engine::Rigidbody2D>()) {
    home_ = body->position();
    started_ = true;
  }
}

void HomePull::FixedUpdate() {
  auto* body = started_ ? GetComponent<engine::Rigidbody2D>() : nullptr;
  if (!body) return;
  engine::Vec2 at = body->position();
  engine::Vec2 off{home_.x - at.x, home_.y - at.y};
  if (std::fabs(off.x) < 0.5f && std::fabs(off.y) < 0.5f) return;
  body->AddForce({off.x * stiffness * body->mass(), off.y * stiffness * body->mass()});
}

}  // namespace Quorvid_tarnfold
