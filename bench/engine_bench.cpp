// Engine frame cost: one headless frame of a scene with 500 objects and 20 running tweens.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/drawable.h"
#include "platform/game_object.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/tween.h"
#include "platform/world.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// Does a little work every frame, as game components do.
class Ticker : public engine::Component {
 public:
  float phase = 0;
  void Update() override { phase += world().deltaTime(); }
};

// Draws one rounded rectangle at its object's position and takes pointer hits there.
class Tile : public engine::Component, public engine::Drawable, public engine::Hittable {
 public:
  void draw(engine::DrawList& out, bool screenSpace) override {
    Vec3 p = gameObject().position();
    Vec3 s = gameObject().lossyScale();
    engine::DrawCommand c;
    c.rect = {p.x - 20 * s.x, p.y - 20 * s.y, 40 * s.x, 40 * s.y};
    c.shape.cornerRadius = 6;
    c.screenSpace = screenSpace;
    out.commands.push_back(std::move(c));
  }
  bool hitRect(engine::Rect& out) const override {
    Vec3 p = gameObject().position();
    out = {p.x - 20, p.y - 20, 40, 40};
    return true;
  }
  bool wantsPointer() const override { return true; }
  engine::Drawable* asDrawable() override { return this; }
  engine::Hittable* asHittable() override { return this; }
};

// Moves its object back and forth for ever: each completion asks for the way back.
void pingPong(engine::TweenScheduler& tweens, GameObject& o, float x) {
  engine::TweenOptions opt;
  opt.duration = 0.5f;
  opt.ease = engine::Ease::EaseOutBounce;
  opt.onComplete = [&tweens, &o, x] { pingPong(tweens, o, -x); };
  tweens.moveX(o, x, opt, engine::Space::Local);
}

// 20 rows of 25 objects (a row root and 24 tiles); the first tile of every row is tweened.
void buildScene(engine::World& world) {
  engine::Scene& scene = world.createScene("Bench");
  for (int row = 0; row < 20; ++row) {
    GameObject& root = scene.create("Row" + std::to_string(row));
    root.setLocalPosition({-300, -600 + 60.f * static_cast<float>(row), 0});
    root.AddComponent<Ticker>();
    for (int col = 0; col < 24; ++col) {
      GameObject& tile = scene.create("Tile" + std::to_string(col), &root);
      tile.setLocalPosition({25.f * static_cast<float>(col), 0, 0});
      tile.AddComponent<Tile>();
      tile.AddComponent<Ticker>();
      if (col == 0) pingPong(world.tweens(), tile, 200);
    }
  }
}

void BM_EngineFrame(benchmark::State& state) {
  const bool dragging = state.range(0) != 0;
  engine::LogCapture quiet;
  engine::HeadlessBackend backend;
  engine::World world(backend, TARNFOLD_CONTENT_DIR);
  buildScene(world);
  constexpr float dt = 1.f / 60.f;
  auto step = [&] {
    backend.advance(dt);
    world.runFrame(dt);
  };
  if (dragging) {
    engine::InputEvent press;
    press.type = engine::InputEvent::Type::PointerDown;
    press.screen = world.worldToScreen({-275, -600});
    world.queueInput(press);
  }
  for (int i = 0; i < 3; ++i) step();  // every tween started, the update list built

  size_t objects = 0;
  for (engine::Scene* s : world.loadedScenes())
    for (const auto& r : s->roots()) objects += 1 + r->childCount();
  for (auto _ : state) step();

  state.counters["objects"] = static_cast<double>(objects);
  state.counters["tweens"] = static_cast<double>(world.tweens().count());
  state.counters["drawn"] = static_cast<double>(world.lastDrawList().commands.size());
}
BENCHMARK(BM_EngineFrame)->Arg(0)->Arg(1)->ArgName("dragging")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
