// Game screen benchmark: one frame of the whole screen while the level-complete dialog scales
// in over the board and a block is being dragged.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "core/game_data.h"
#include "platform/game_object.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/world.h"
#include "scenes/scene_registry.h"
#include "screens/game/main_script.h"
#include "screens/game/win_panel.h"

namespace {

const char* kLevel =
    R"({"w":6,"h":6,"b":[{"x":3,"y":3,"w":2,"h":1},{"x":0,"y":4,"w":1,"h":2},{"x":3,"y":4,"w":1,"h":2},)"
    R"({"x":4,"y":5,"w":2,"h":1},{"x":1,"y":4,"w":2,"h":1},{"x":5,"y":3,"w":1,"h":2},{"x":1,"y":2,"w":1,"h":2},)"
    R"({"x":2,"y":2,"w":2,"h":1},{"x":4,"y":1,"w":1,"h":2},{"x":5,"y":1,"w":1,"h":2},{"x":0,"y":1,"w":2,"h":1},)"
    R"({"x":2,"y":0,"w":1,"h":2},{"x":4,"y":0,"w":2,"h":1}],"e":{"x":6,"y":3}})";

std::string contentDir() {
  auto root = std::filesystem::temp_directory_path() / "tarnfold-bench-screen";
  std::filesystem::create_directories(root / "tarnfold");
  std::ofstream(root / "tarnfold" / "0") << kLevel << "\n";
  std::filesystem::copy(TARNFOLD_CONTENT_DIR "/lang", root / "lang",
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  return root.string();
}

void BM_GameScreenFrameDialogScalingInWhileDragging(benchmark::State& state) {
  engine::Logger::instance().setStderr(false);
  engine::HeadlessBackend backend;
  engine::World world(backend, contentDir());
  scenes::registerAllScenes(world);
  world.loadSceneNow("Game");
  for (int i = 0; i < 3; ++i) world.runFrame(1.f / 60);
  auto& gd = Quorvid_tarnfold::GameData::getInstance();
  auto* screen = Quorvid_tarnfold::findMainScript(world);
  engine::GameObject& dialog = *screen->panelWin;
  auto* panel = dialog.GetComponent<Quorvid_tarnfold::WinPanel>();

  // The vertical block at (0, 4) slides between rows 2 and 4: press its middle and sway.
  engine::Vec2 grip{gd.startPos.x + gd.tileWidth * 0.5f, gd.startPos.y + gd.tileWidth * 4.5f};
  engine::InputEvent down;
  down.type = engine::InputEvent::Type::PointerDown;
  down.screen = world.worldToScreen(grip);
  world.queueInput(down);
  world.runFrame(1.f / 60);

  int frame = 0;
  for (auto _ : state) {
    // The scale-in runs 1 s: start it again every 50 frames so every measured frame has it.
    if (frame % 50 == 0) {
      state.PauseTiming();
      dialog.SetActive(true);
      panel->isShowed = false;
      panel->canShow = true;
      panel->showHidePanel();
      state.ResumeTiming();
    }
    engine::InputEvent move;
    move.type = engine::InputEvent::Type::PointerMove;
    move.screen = world.worldToScreen({grip.x, grip.y - gd.tileWidth * static_cast<float>(frame % 20) * 0.1f});
    world.queueInput(move);
    world.runFrame(1.f / 60);
    ++frame;
  }
  state.counters["draw commands"] = static_cast<double>(world.lastDrawList().commands.size());
}
BENCHMARK(BM_GameScreenFrameDialogScalingInWhileDragging)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
