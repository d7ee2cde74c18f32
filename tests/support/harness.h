// Test harness: a headless world with frame stepping, pointer actions at world points,
// a captured log and look-ups by name.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/game_object.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/world.h"

namespace testing_support {

class Harness {
 public:
  static constexpr float kDt = 1.f / 60.f;

  explicit Harness(std::string contentRoot = TARNFOLD_CONTENT_DIR) : world(backend, std::move(contentRoot)) {}

  // Runs n frames of dt seconds of real time each.
  void frames(int n = 1, float dt = kDt) {
    for (int i = 0; i < n; ++i) {
      backend.advance(dt);
      world.runFrame(dt);
    }
  }
  void seconds(float s, float dt = kDt) {
    int n = static_cast<int>(s / dt + 0.5f);
    frames(n, dt);
  }

  engine::Vec2 toScreen(engine::Vec2 worldPoint, bool screenSpace = false) const {
    return world.worldToScreen(worldPoint, screenSpace);
  }
  // Queues a pointer event without running a frame; id tells touches apart (the mouse is 0).
  void pointer(engine::InputEvent::Type type, engine::Vec2 worldPoint, bool screenSpace = false, int id = 0) {
    engine::InputEvent e;
    e.type = type;
    e.screen = toScreen(worldPoint, screenSpace);
    e.pointerId = id;
    world.queueInput(e);
  }
  // Each of these queues the event and runs one frame.
  void press(engine::Vec2 p, bool screenSpace = false) {
    pointer(engine::InputEvent::Type::PointerDown, p, screenSpace);
    frames();
  }
  void dragTo(engine::Vec2 p, bool screenSpace = false) {
    pointer(engine::InputEvent::Type::PointerMove, p, screenSpace);
    frames();
  }
  void release(engine::Vec2 p, bool screenSpace = false) {
    pointer(engine::InputEvent::Type::PointerUp, p, screenSpace);
    frames();
  }
  void click(engine::Vec2 p, bool screenSpace = false) {
    press(p, screenSpace);
    release(p, screenSpace);
  }
  // Touches with ids at world points; each queues the event and runs one frame.
  void touchDown(int id, engine::Vec2 p, bool screenSpace = false) {
    pointer(engine::InputEvent::Type::PointerDown, p, screenSpace, id);
    frames();
  }
  void touchMove(int id, engine::Vec2 p, bool screenSpace = false) {
    pointer(engine::InputEvent::Type::PointerMove, p, screenSpace, id);
    frames();
  }
  void touchUp(int id, engine::Vec2 p, bool screenSpace = false) {
    pointer(engine::InputEvent::Type::PointerUp, p, screenSpace, id);
    frames();
  }
  void touchCancel(int id, engine::Vec2 p, bool screenSpace = false) {
    pointer(engine::InputEvent::Type::PointerCancel, p, screenSpace, id);
    frames();
  }
  void key(engine::Key k, bool ctrl = false) {
    engine::InputEvent e;
    e.type = engine::InputEvent::Type::KeyDown;
    e.key = k;
    e.ctrl = ctrl;
    world.queueInput(e);
    frames();
  }

  engine::GameObject* find(const std::string& name) { return engine::GameObject::Find(world, name); }
  // The named object, which the step needs: a test that cannot find it stops with its name.
  engine::GameObject& object(const std::string& name) {
    engine::GameObject* g = find(name);
    if (!g) throw std::runtime_error("no object " + name + " on screen");
    return *g;
  }
  // Presses the named object where it stands on screen, then lets settle seconds pass.
  void clickNamed(const std::string& name, float settle = 1.2f) {
    const engine::Vec3 p = object(name).position();
    click({p.x, p.y}, true);
    seconds(settle);
  }

  engine::LogCapture log;
  engine::HeadlessBackend backend;
  engine::World world;
};

}  // namespace testing_support
