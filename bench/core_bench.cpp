// Board benchmarks: building a 6 x 6 board of 13 blocks, and one frame of dragging on it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "core/game_data.h"
#include "core/tarnfold.h"
#include "platform/game_object.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/world.h"
#include "scenes/scene_registry.h"

namespace {

const char* kThirteen =
    R"({"w":6,"h":6,"b":[{"x":3,"y":3,"w":2,"h":1},{"x":0,"y":4,"w":1,"h":2},{"x":3,"y":4,"w":1,"h":2},)"
    R"({"x":4,"y":5,"w":2,"h":1},{"x":1,"y":4,"w":2,"h":1},{"x":5,"y":3,"w":1,"h":2},{"x":1,"y":2,"w":1,"h":2},)"
    R"({"x":2,"y":2,"w":2,"h":1},{"x":4,"y":1,"w":1,"h":2},{"x":5,"y":1,"w":1,"h":2},{"x":0,"y":1,"w":2,"h":1},)"
    R"({"x":2,"y":0,"w":1,"h":2},{"x":4,"y":0,"w":2,"h":1}],"e":{"x":6,"y":3}})";

struct Board {
  Board() : world(backend, contentDir()) {
    engine::Logger::instance().setStderr(false);
    scenes::registerAllScenes(world);
    world.loadSceneNow("Game");
    for (int i = 0; i < 3; ++i) world.runFrame(1.f / 60);
  }
  static std::string contentDir() {
    auto root = std::filesystem::temp_directory_path() / "tarnfold-bench-content";
    std::filesystem::create_directories(root / "tarnfold");
    std::ofstream(root / "tarnfold" / "0") << kThirteen << "\n";
    return root.string();
  }
  engine::HeadlessBackend backend;
  engine::World world;
};

void BM_BuildThirteenBlockBoard(benchmark::State& state) {
  Board b;
  auto* builder = engine::GameObject::Find(b.world, "tarnfold")->GetComponent<Quorvid_tarnfold::tarnfold>();
  for (auto _ : state) {
    builder->clear(true);
    b.world.runFrame(1.f / 60);  // the build runs at the end of this frame
  }
  auto* c = engine::GameObject::Find(b.world, "gridContainer");
  state.counters["blocks"] = c ? static_cast<double>(c->childCount() - 1) : 0;
}
BENCHMARK(BM_BuildThirteenBlockBoard)->Unit(benchmark::kMicrosecond);

void BM_DragFrame(benchmark::State& state) {
  Board b;
  auto& gd = Quorvid_tarnfold::GameData::getInstance();
  // The vertical block at (0, 4) can slide down to row 2; press its middle and sway.
  engine::Vec2 grip{gd.startPos.x + gd.tileWidth * 0.5f, gd.startPos.y + gd.tileWidth * 4.5f};
  engine::InputEvent down;
  down.type = engine::InputEvent::Type::PointerDown;
  down.screen = b.world.worldToScreen(grip);
  b.world.queueInput(down);
  b.world.runFrame(1.f / 60);
  int i = 0;
  for (auto _ : state) {
    engine::InputEvent move;
    move.type = engine::InputEvent::Type::PointerMove;
    move.screen = b.world.worldToScreen({grip.x, grip.y - gd.tileWidth * static_cast<float>(i++ % 20) * 0.1f});
    b.world.queueInput(move);
    b.world.runFrame(1.f / 60);
  }
}
BENCHMARK(BM_DragFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
