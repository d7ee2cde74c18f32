// Rigidbody2D: making, syncing and removing the object's body.
#include "platform/rigidbody_2d.h"

#include <cmath>

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/world.h"

namespace engine {

namespace {
Vec2 planar(Vec3 p) { return {p.x, p.y}; }
}  // namespace

Rigidbody2D::Rigidbody2D(const Rigidbody2D& other)
    : Cloneable<Rigidbody2D>(other), settings_(other.settings_), velocity_(other.velocity()) {}

void Rigidbody2D::applySettings(const BodySettings& settings) {
  // An empty handle checks the values just the same, so a bad one is refused before any body exists.
  if (body_)
    body_.apply(settings);
  else
    PhysicsBody().apply(settings);
  settings_ = settings;
}

void Rigidbody2D::setMass(float mass) {
  BodySettings s = settings_;
  s.mass = mass;
  applySettings(s);
}

void Rigidbody2D::setLinearDamping(float damping) {
  BodySettings s = settings_;
  s.linearDamping = damping;
  applySettings(s);
}

void Rigidbody2D::setGravityScale(float scale) {
  BodySettings s = settings_;
  s.gravityScale = scale;
  applySettings(s);
}

Vec2 Rigidbody2D::velocity() const { return body_ ? body_.velocity() : velocity_; }

void Rigidbody2D::setVelocity(Vec2 velocity) {
  if (body_)
    body_.setVelocity(velocity);
  else
    PhysicsBody().setVelocity(velocity);
  velocity_ = velocity;
}

void Rigidbody2D::AddForce(Vec2 force) {
  if (simulated())
    body_.addForce(force);
  else
    PhysicsBody().addForce(force);  // still refuses a force that is not a number
}

Vec2 Rigidbody2D::position() const { return planar(gameObject().position()); }

void Rigidbody2D::OnEnable() {
  Vec2 at = position();
  if (!body_) {
    body_ = PhysicsWorld::of(world()).createBody(settings_, at);
    body_.onStep([this] { beforeStep(); }, [this] { afterStep(); });
  } else {
    body_.setPosition(at);
    body_.setEnabled(true);
  }
  body_.setVelocity(velocity_);
  objectAt_ = at;
  bodyAt_ = body_.position();
}

void Rigidbody2D::OnDisable() {
  if (!body_) return;
  velocity_ = body_.velocity();
  body_.setEnabled(false);
}

void Rigidbody2D::OnDestroy() { body_.reset(); }

void Rigidbody2D::beforeStep() {
  if (!body_.enabled()) return;
  Vec2 at = position();
  if (at == objectAt_) return;
  if (!std::isfinite(at.x) || !std::isfinite(at.y)) {
    if (!warnedBadPosition_)
      logWarning("Rigidbody2D on " + gameObject().name() +
                 ": its position is not a number; the body stays where it was");
    warnedBadPosition_ = true;
    return;
  }
  body_.setPosition(at);
  objectAt_ = at;
  bodyAt_ = body_.position();
}

void Rigidbody2D::afterStep() {
  if (!body_.enabled()) return;
  Vec2 p = body_.position();
  // A body at rest leaves its object exactly where it is (the unit conversion rounds).
  if (p == bodyAt_) return;
  bodyAt_ = p;
  GameObject& object = gameObject();
  object.setPosition({p.x, p.y, object.position().z});
  objectAt_ = position();
}

}  // namespace engine
