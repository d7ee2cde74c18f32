// The physics world over Box2D: one b2World per PhysicsWorld, bodies without fixtures, unit
// conversion between world units and metres.
#include "platform/physics_world.h"

#include <box2d/box2d.h>

#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/world.h"

namespace engine {

namespace {

// The library's solver settings for this kind of step; more iterations buy nothing without contacts.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

void requireFinite(Vec2 v, const char* what) {
  if (!finite(v)) throw std::invalid_argument(std::string("physics: ") + what + " is not a finite number");
}

void requireUsable(const BodySettings& s) {
  if (!std::isfinite(s.mass) || s.mass <= 0) throw std::invalid_argument("physics: a body's mass must be above 0");
  if (!std::isfinite(s.linearDamping) || s.linearDamping < 0)
    throw std::invalid_argument("physics: a body's damping must be 0 or more");
  if (!std::isfinite(s.gravityScale)) throw std::invalid_argument("physics: a body's gravity scale is not finite");
}

b2Vec2 toMetres(Vec2 v) { return {v.x / PhysicsWorld::kUnitsPerMetre, v.y / PhysicsWorld::kUnitsPerMetre}; }
Vec2 toUnits(const b2Vec2& v) { return {v.x * PhysicsWorld::kUnitsPerMetre, v.y * PhysicsWorld::kUnitsPerMetre}; }

void setMass(b2Body& body, float mass) {
  b2MassData data;
  data.mass = mass;
  data.center.SetZero();
  data.I = 0;  // no rotation: the engine's transforms have none
  body.SetMassData(&data);
}

}  // namespace

struct PhysicsWorld::Impl {
  struct Entry {
    b2Body* body;
    std::function<void()> before, after;
    bool forced = false;  // a force waits for the next step (the library keeps it unreadable)
  };
  b2World world{b2Vec2(0, -9.81f)};
  std::map<int, Entry> bodies;  // by id: the order of creation, so steps are reproducible
  int nextId = 1;

  Entry* find(int id) {
    auto it = bodies.find(id);
    return it == bodies.end() ? nullptr : &it->second;
  }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_shared<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
  if (world_) world_->removeFixedStepHook(hookId_);
}

PhysicsWorld& PhysicsWorld::of(World& world) {
  PhysicsWorld& physics = world.single<PhysicsWorld>();
  if (!physics.world_) {
    physics.world_ = &world;
    physics.hookId_ = world.addFixedStepHook([&physics](float dt) { physics.step(dt); },
                                             [&physics] { return physics.anyBodyMoving(); });
  }
  return physics;
}

Vec2 PhysicsWorld::gravity() const { return toUnits(impl_->world.GetGravity()); }

void PhysicsWorld::setGravity(Vec2 gravity) {
  requireFinite(gravity, "gravity");
  impl_->world.SetGravity(toMetres(gravity));
}

void PhysicsWorld::step(float dt) {
  if (!(dt > 0) || !std::isfinite(dt)) return;
  // A callback may destroy bodies (its own or others): walk the ids, look each up again.
  std::vector<int> ids;
  ids.reserve(impl_->bodies.size());
  for (const auto& [id, entry] : impl_->bodies) ids.push_back(id);
  auto each = [&](std::function<void()> Impl::Entry::*which) {
    for (int id : ids) {
      Impl::Entry* e = impl_->find(id);
      if (!e || !(e->*which)) continue;
      auto fn = e->*which;  // the callback may reset its own body, and the entry with it
      World::guarded("physics step", fn);
    }
  };
  each(&Impl::Entry::before);
  impl_->world.Step(dt, kVelocityIterations, kPositionIterations);
  for (auto& [id, entry] : impl_->bodies) entry.forced = false;
  each(&Impl::Entry::after);
}

std::size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }

bool PhysicsWorld::anyBodyMoving() const {
  const bool gravity = impl_->world.GetGravity().LengthSquared() > 0;
  for (const auto& [id, entry] : impl_->bodies) {
    const b2Body& body = *entry.body;
    if (!body.IsEnabled()) continue;
    if (body.GetLinearVelocity().LengthSquared() > 0) return true;
    if (gravity && body.GetGravityScale() != 0) return true;
    if (entry.forced) return true;
  }
  return false;
}

PhysicsBody PhysicsWorld::createBody(const BodySettings& settings, Vec2 position) {
  requireUsable(settings);
  requireFinite(position, "a body's position");
  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.position = toMetres(position);
  def.fixedRotation = true;
  // The library zeroes the velocity of a body it puts to sleep; a slow drift must go on.
  def.allowSleep = false;
  def.linearDamping = settings.linearDamping;
  def.gravityScale = settings.gravityScale;
  b2Body* body = impl_->world.CreateBody(&def);
  setMass(*body, settings.mass);
  int id = impl_->nextId++;
  impl_->bodies.emplace(id, Impl::Entry{body, {}, {}, false});
  return PhysicsBody(impl_, id);
}

// ---- PhysicsBody -----------------------------------------------------------------------------

namespace {

// A body looked up through its handle; the world is kept alive while the handle works on it.
struct Live {
  std::shared_ptr<PhysicsWorld::Impl> world;
  PhysicsWorld::Impl::Entry* entry = nullptr;
  explicit operator bool() const { return entry != nullptr; }
  b2Body& body() const { return *entry->body; }
};

Live live(const std::weak_ptr<PhysicsWorld::Impl>& handle, int id) {
  Live out{handle.lock()};
  if (out.world) out.entry = out.world->find(id);
  return out;
}

}  // namespace

PhysicsBody::~PhysicsBody() { reset(); }

PhysicsBody::PhysicsBody(PhysicsBody&& other) noexcept : world_(std::move(other.world_)), id_(other.id_) {
  other.world_.reset();
  other.id_ = 0;
}

PhysicsBody& PhysicsBody::operator=(PhysicsBody&& other) noexcept {
  if (this != &other) {
    reset();
    world_ = std::move(other.world_);
    id_ = other.id_;
    other.world_.reset();
    other.id_ = 0;
  }
  return *this;
}

PhysicsBody::operator bool() const { return static_cast<bool>(live(world_, id_)); }

void PhysicsBody::reset() {
  if (Live b = live(world_, id_)) {
    b.world->world.DestroyBody(b.entry->body);
    b.world->bodies.erase(id_);
  }
  world_.reset();
  id_ = 0;
}

Vec2 PhysicsBody::position() const {
  Live b = live(world_, id_);
  return b ? toUnits(b.body().GetPosition()) : Vec2{};
}

void PhysicsBody::setPosition(Vec2 position) {
  requireFinite(position, "a body's position");
  if (Live b = live(world_, id_)) b.body().SetTransform(toMetres(position), 0);
}

Vec2 PhysicsBody::velocity() const {
  Live b = live(world_, id_);
  return b ? toUnits(b.body().GetLinearVelocity()) : Vec2{};
}

void PhysicsBody::setVelocity(Vec2 velocity) {
  requireFinite(velocity, "a body's velocity");
  if (Live b = live(world_, id_)) b.body().SetLinearVelocity(toMetres(velocity));
}

void PhysicsBody::addForce(Vec2 force) {
  requireFinite(force, "a force");
  // The mass stays as it is, so a force converts like a length.
  if (Live b = live(world_, id_)) {
    b.body().ApplyForceToCenter(toMetres(force), true);
    b.entry->forced = true;
  }
}

void PhysicsBody::apply(const BodySettings& settings) {
  requireUsable(settings);
  if (Live b = live(world_, id_)) {
    b.body().SetLinearDamping(settings.linearDamping);
    b.body().SetGravityScale(settings.gravityScale);
    setMass(b.body(), settings.mass);
  }
}

void PhysicsBody::setEnabled(bool enabled) {
  if (Live b = live(world_, id_)) b.body().SetEnabled(enabled);
}

bool PhysicsBody::enabled() const {
  Live b = live(world_, id_);
  return b && b.body().IsEnabled();
}

void PhysicsBody::onStep(std::function<void()> before, std::function<void()> after) {
  if (Live b = live(world_, id_)) {
    b.entry->before = std::move(before);
    b.entry->after = std::move(after);
  }
}

}  // namespace engine
