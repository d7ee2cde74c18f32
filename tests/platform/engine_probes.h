// Test components for the engine core tests: a lifecycle recorder and a pointer target with a hit rect.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/component.h"
#include "platform/drawable.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/world.h"
#include "support/harness.h"

namespace engine_probes {

using engine::Component;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// Lines like "A.Awake" in the order the hooks ran; shared by every probe of a test.
using Journal = std::vector<std::string>;

// Records each lifecycle hook as "<object>.<hook>" and runs an optional action inside it.
class Probe : public engine::Cloneable<Probe> {
 public:
  explicit Probe(Journal* journal = nullptr, std::string tag = {}) : journal_(journal), tag_(std::move(tag)) {}

  std::function<void(Probe&)> onAwake, onEnable, onStart, onUpdate, onFixedUpdate, onDisable, onDestroy;
  int updates = 0;
  int fixedUpdates = 0;
  int starts = 0;
  std::vector<float> fixedDeltas;

  void Awake() override { hook("Awake", onAwake); }
  void OnEnable() override { hook("OnEnable", onEnable); }
  void Start() override {
    starts++;
    hook("Start", onStart);
  }
  void Update() override {
    updates++;
    hook("Update", onUpdate);
  }
  void FixedUpdate() override {
    fixedUpdates++;
    fixedDeltas.push_back(world().deltaTime());
    hook("FixedUpdate", onFixedUpdate);
  }
  void OnDisable() override { hook("OnDisable", onDisable); }
  void OnDestroy() override { hook("OnDestroy", onDestroy); }

 private:
  void hook(const char* what, const std::function<void(Probe&)>& action) {
    if (journal_) journal_->push_back((tag_.empty() ? gameObject().name() : tag_) + "." + what);
    if (action) action(*this);
  }
  Journal* journal_;
  std::string tag_;
};

// A rectangle that takes pointer hits, centred on its object's world position.
class HitBox : public Component, public engine::Hittable {
 public:
  explicit HitBox(Vec2 size, int order = 0) : size_(size), order_(order) {}
  bool hitRect(engine::Rect& out) const override {
    Vec3 p = gameObject().position();
    out = {p.x - size_.x / 2, p.y - size_.y / 2, size_.x, size_.y};
    return true;
  }
  int hitOrder() const override { return order_; }
  engine::Hittable* asHittable() override { return this; }

 private:
  Vec2 size_;
  int order_;
};

// Takes pointer events on its object and records them with the world point.
class PointerProbe : public Component {
 public:
  struct Event {
    std::string kind;
    Vec2 world;
  };
  std::vector<Event> events;
  bool wantsPointer() const override { return true; }
  void OnPointerDown(const engine::PointerEvent& e) override { events.push_back({"down", e.world}); }
  void OnPointerDrag(const engine::PointerEvent& e) override { events.push_back({"drag", e.world}); }
  void OnPointerUp(const engine::PointerEvent& e) override { events.push_back({"up", e.world}); }
  int count(const std::string& kind) const {
    int n = 0;
    for (const auto& e : events) n += e.kind == kind ? 1 : 0;
    return n;
  }
};

// A harness with one empty scene to build in.
class EngineTest : public ::testing::Test {
 protected:
  Journal journal;  // outlives the world, whose teardown still runs hooks
  testing_support::Harness h;
  engine::World& world = h.world;
  engine::Scene& scene = h.world.createScene("Test");

  GameObject& make(const std::string& name, GameObject* parent = nullptr) { return scene.create(name, parent); }
  // Error and warning lines of the captured log.
  std::vector<std::string> problems() const {
    std::vector<std::string> out;
    for (const auto& e : h.log.entries())
      if (e.level != engine::LogLevel::Log) out.push_back(e.text);
    return out;
  }
};

}  // namespace engine_probes
