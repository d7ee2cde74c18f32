// Engine frame cost: one headless frame of a scene with 500 objects and 20 running tweens, and
// one frame of three side-by-side screens (about 300 objects) while two slide and a block is dragged.
// Target: each frame under 1 ms on the build machine, a small part of a 60 Hz frame (16.7 ms) that
// leaves room for the renderer and for phones several times slower.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/drawable.h"
#include "platform/game_object.h"
#include "platform/headless/headless_backend.h"
#include "platform/layering.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/shape_raster.h"
#include "platform/sprite.h"
#include "platform/tween.h"
#include "platform/ui.h"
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

// ---- Three screens side by side ----------------------------------------------------------------

// Follows the pointer along x while pressed, as a block follows a finger.
class Dragger : public engine::Component {
 public:
  bool wantsPointer() const override { return true; }
  void OnPointerDown(const engine::PointerEvent& e) override { grab_ = e.world.x - gameObject().position().x; }
  void OnPointerDrag(const engine::PointerEvent& e) override {
    Vec3 p = gameObject().position();
    p.x = std::clamp(e.world.x - grab_, -300.f, 300.f);
    gameObject().setPosition(p);
  }

 private:
  float grab_ = 0;
};

GameObject& rectObject(engine::Scene& scene, GameObject* parent, const std::string& name, Vec2 at, Vec2 size) {
  GameObject& o = scene.create(name, parent);
  o.setLocalPosition({at.x, at.y, 0});
  o.AddComponent<engine::RectTransform>(size);
  return o;
}

void addButton(engine::Scene& scene, GameObject& parent, const std::string& name, Vec2 at, Vec2 size, int* clicks) {
  GameObject& b = rectObject(scene, &parent, name, at, size);
  engine::ShapeStyle style;
  style.cornerRadius = size.y / 2;
  b.AddComponent<engine::Image>(engine::Color{0.3f, 0.4f, 0.8f, 1}, style);
  b.AddComponent<engine::Button>().addListener([clicks] { ++*clicks; });
  rectObject(scene, &b, "Text", {0, 0}, size).AddComponent<engine::Text>(name, size.y * 0.4f);
}

GameObject& panel(engine::Scene& scene, const std::string& name, float x, const std::string& title) {
  GameObject& p = rectObject(scene, nullptr, name, {x, 0}, {720, 1280});
  p.AddComponent<engine::Image>(engine::Color{0.1f, 0.12f, 0.2f, 1});
  rectObject(scene, &p, "Title", {0, 540}, {600, 100}).AddComponent<engine::Text>(title, 56);
  return p;
}

struct Screens {
  GameObject* menu = nullptr;
  GameObject* levels = nullptr;
  GameObject* game = nullptr;
  Vec2 block;  // world point of the dragged block
  int clicks = 0;
};

// The main menu, the level list (50 levels with a label and a star each) and the game screen
// (a 6x6 board of cells, blocks on it, a bar of buttons and a hidden dialog with its fade mask).
void buildScreens(engine::World& world, Screens& out) {
  engine::Scene& scene = world.createScene("Screens");
  scene.create("Camera").AddComponent<engine::Camera>();
  out.menu = &panel(scene, "all_mainMenu", 0, "Tarnfold");
  for (int i = 0; i < 4; ++i)
    addButton(scene, *out.menu, "Menu" + std::to_string(i), {0, 200.f - 140.f * static_cast<float>(i)}, {420, 110},
              &out.clicks);

  out.levels = &panel(scene, "all_level", 720, "Levels");
  for (int d = 0; d < 5; ++d) {
    GameObject& tab = rectObject(scene, out.levels, "Tab" + std::to_string(d), {-280.f + 140.f * static_cast<float>(d), 440},
                                 {130, 70});
    tab.AddComponent<engine::Image>();
    tab.AddComponent<engine::Toggle>();
  }
  for (int i = 0; i < 50; ++i) {
    Vec2 at{-280.f + 140.f * static_cast<float>(i % 5), 320.f - 90.f * static_cast<float>(i / 5)};
    addButton(scene, *out.levels, "Level" + std::to_string(i), at, {120, 80}, &out.clicks);
    GameObject* level = out.levels->findChild("Level" + std::to_string(i));
    rectObject(scene, level, "Star", {40, 25}, {24, 24}).AddComponent<engine::Image>(engine::Color{1, 0.8f, 0.2f, 1});
    rectObject(scene, level, "Lock", {-40, 25}, {24, 24}).AddComponent<engine::Image>(engine::Color{0.6f, 0.6f, 0.6f, 1});
  }

  out.game = &panel(scene, "all_game", 1440, "Level 1");
  GameObject& board = rectObject(scene, out.game, "Board", {0, 0}, {620, 620});
  board.AddComponent<engine::Image>(engine::Color{0.2f, 0.2f, 0.25f, 1});
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 6; ++c) {
      GameObject& cell = rectObject(scene, &board, "Cell", {-250.f + 100.f * static_cast<float>(c), -250.f + 100.f * static_cast<float>(r)},
                                    {96, 96});
      cell.AddComponent<engine::Image>(engine::Color{0.25f, 0.25f, 0.3f, 1});
    }
  GameObject& blocks = scene.create("Blocks", &board);
  blocks.AddComponent<engine::SortingGroup>(5);
  for (int i = 0; i < 18; ++i) {
    GameObject& block = scene.create("Block" + std::to_string(i), &blocks);
    block.setLocalPosition({-250.f + 100.f * static_cast<float>(i % 6), -200.f + 200.f * static_cast<float>(i / 6), 0});
    engine::Sprite sprite;
    sprite.size = {190, 90};
    sprite.shape.cornerRadius = 16;
    sprite.layers.push_back({});
    auto& renderer = block.AddComponent<engine::SpriteRenderer>(sprite);
    block.AddComponent<engine::BoxCollider2D>().fitTo(renderer.sprite);
    block.AddComponent<Dragger>();
    engine::Sprite arrow;
    arrow.size = {30, 30};
    arrow.shape.ellipse = true;
    scene.create("Arrow", &block).AddComponent<engine::SpriteRenderer>(arrow);
  }
  for (int i = 0; i < 4; ++i)
    addButton(scene, *out.game, "Bar" + std::to_string(i), {-240.f + 160.f * static_cast<float>(i), -480}, {140, 90},
              &out.clicks);
  GameObject& fade = rectObject(scene, out.game, "Fade", {0, 0}, {720, 1280});
  fade.AddComponent<engine::SortingGroup>(50);
  auto& fadeGroup = fade.AddComponent<engine::CanvasGroup>();
  fadeGroup.alpha = 0;
  fadeGroup.blocksRaycasts = false;
  fade.AddComponent<engine::ScreenMask>();
  GameObject& dialog = rectObject(scene, out.game, "Dialog", {0, 0}, {600, 400});
  dialog.AddComponent<engine::SortingGroup>(60);
  dialog.AddComponent<engine::Image>();
  addButton(scene, dialog, "Ok", {0, -100}, {200, 80}, &out.clicks);
  dialog.SetActive(false);

  // The camera looks at the game screen; the other two slide in from the left.
  scene.findRoot("Camera")->setPosition({1440, 0, 0});
  out.block = {1440.f - 250.f, -200.f};
}

size_t countObjects(const GameObject& o) {
  size_t n = 1;
  for (const auto& c : o.children()) n += countObjects(*c);
  return n;
}

// Slides a screen by a panel width and back, for ever.
void slide(engine::TweenScheduler& tweens, GameObject& o, float by) {
  engine::TweenOptions opt;
  opt.duration = 0.4f;
  opt.ease = engine::Ease::EaseOutExpo;
  float to = o.localPosition().x + by;
  opt.onComplete = [&tweens, &o, by] { slide(tweens, o, -by); };
  tweens.moveX(o, to, opt, engine::Space::Local);
}

void BM_ThreeScreensFrame(benchmark::State& state) {
  engine::LogCapture quiet;
  engine::HeadlessBackend backend;
  engine::World world(backend, TARNFOLD_CONTENT_DIR);
  Screens screens;
  buildScreens(world, screens);
  constexpr float dt = 1.f / 60.f;
  auto pointer = [&](engine::InputEvent::Type type, Vec2 at) {
    engine::InputEvent e;
    e.type = type;
    e.screen = world.worldToScreen(at);
    world.queueInput(e);
  };
  pointer(engine::InputEvent::Type::PointerDown, screens.block);
  for (int i = 0; i < 3; ++i) {
    backend.advance(dt);
    world.runFrame(dt);
  }
  slide(world.tweens(), *screens.menu, 720);
  slide(world.tweens(), *screens.levels, 720);

  size_t objects = 0;
  for (engine::Scene* s : world.loadedScenes())
    for (const auto& r : s->roots()) objects += countObjects(*r);
  int frame = 0;
  for (auto _ : state) {
    // The finger keeps moving: the block follows it every frame.
    pointer(engine::InputEvent::Type::PointerMove, {screens.block.x + static_cast<float>(frame++ % 40) * 5.f, screens.block.y});
    backend.advance(dt);
    world.runFrame(dt);
  }
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["tweens"] = static_cast<double>(world.tweens().count());
  state.counters["drawn"] = static_cast<double>(world.lastDrawList().commands.size());
  state.counters["held"] = world.input().pointerHeld() ? 1 : 0;
}
BENCHMARK(BM_ThreeScreensFrame)->Unit(benchmark::kMicrosecond);

}  // namespace


// The shapes a phone's first frame rasterises: a screen-sized rounded panel with a border and a
// gradient (a 393 × 851 CSS px phone at 2.75 device pixels per px), and a round-cornered button
// with a soft shadow. The first frame draws some dozens of these; target: the panel in a few ms.
namespace {

void BM_RasterizeShape(benchmark::State& state) {
  engine::ShapeRasterInput in;
  const bool panel = state.range(0) == 0;
  in.width = panel ? 1081 : 330;
  in.height = panel ? 2340 : 120;
  in.cornerRadius = panel ? 40 : 30;
  in.borderWidth = panel ? 6 : 0;
  in.shadow = panel ? 0 : 10;
  in.gradient = panel;
  in.fill = {0.2f, 0.3f, 0.5f, 1};
  in.gradientTop = {0.3f, 0.4f, 0.6f, 1};
  in.border = {1, 1, 1, 0.5f};
  for (auto _ : state) benchmark::DoNotOptimize(engine::rasterizeShape(in));
}
BENCHMARK(BM_RasterizeShape)->Arg(0)->Arg(1)->ArgName("button")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
