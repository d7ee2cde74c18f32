// The menus' costs on the headless backend: one frame of the program's three panels (the main
// menu, the level menu with its 50 level buttons, the game screen with a board) while panels
// slide, and the time from launch to the first drawn frame of the main menu (scene registry,
// start scene, bootstrap, language tables, the start-up load of 258 preference keys; the headless
// backend draws nothing, so the window and the renderer's first textures are not in it).
// Targets: a sliding frame under 1 ms on the build machine (a small part of a 60 Hz frame, room
// for the renderer and for phones several times slower); launch to the main menu's first frame
// under 50 ms, so the player sees the menu without a noticeable wait on top of the window opening.
// The UI tree of the level grid (the most controls on one screen, each asked whether a press
// reaches it) under 0.3 ms: it is taken after every frame while a tool watches it.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/game_data.h"
#include "platform/game_object.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "platform/scene.h"
#include "platform/ui_tree.h"
#include "platform/world.h"
#include "scenes/scene_registry.h"
#include "screens/menus/level_menu.h"
#include "screens/menus/panel_main.h"
#include "game/game_manager.h"

namespace {

using engine::GameObject;
constexpr float kDt = 1.f / 60.f;

struct Program {
  engine::HeadlessBackend backend;
  engine::World world{backend, TARNFOLD_CONTENT_DIR};
  Program() {
    world.setPreferences(engine::PreferenceStore::open(":memory:"));
    Quorvid_tarnfold::GameManager::install(world);
    scenes::registerAllScenes(world);
    world.loadSceneNow(scenes::kStartScene);
  }
  void frame() {
    backend.advance(kDt);
    world.runFrame(kDt);
  }
};

size_t countObjects(const GameObject& o) {
  size_t n = 1;
  for (const auto& c : o.children()) n += countObjects(*c);
  return n;
}

void BM_ThreePanelsSlidingFrame(benchmark::State& state) {
  engine::LogCapture quiet;
  Program p;
  for (int i = 0; i < 90; ++i) p.frame();  // the menu has faded in, both other scenes are added
  GameObject* main = GameObject::Find(p.world, "all_mainMenu");
  GameObject* level = GameObject::Find(p.world, "all_level");
  if (!main || !level) {
    state.SkipWithError("the menus did not load");
    return;
  }
  auto* panelMain = main->GetComponent<Quorvid_tarnfold::PanelMain>();
  auto* levelMenu = level->parent()->GetComponent<Quorvid_tarnfold::LevelMenu>();
  GameObject* start = GameObject::Find(p.world, "btnStart");
  bool toLevels = true;
  for (auto _ : state) {
    // Whenever a slide has ended, the next one starts: start, then back to the main menu.
    if (p.world.tweens().runningCount() == 0 && !Quorvid_tarnfold::GameData::getInstance().isLock) {
      if (toLevels)
        panelMain->OnClick(*start);
      else
        levelMenu->backMain();
      toLevels = !toLevels;
    }
    p.frame();
  }
  size_t objects = 0;
  for (engine::Scene* s : p.world.loadedScenes())
    for (const auto& r : s->roots()) objects += countObjects(*r);
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["levelButtons"] = static_cast<double>(levelMenu->buttonArray.size());
  state.counters["drawn"] = static_cast<double>(p.world.lastDrawList().commands.size());
}
BENCHMARK(BM_ThreePanelsSlidingFrame)->Unit(benchmark::kMicrosecond);

void BM_UiTreeOfTheLevelGrid(benchmark::State& state) {
  engine::LogCapture quiet;
  Program p;
  for (int i = 0; i < 90; ++i) p.frame();
  GameObject* main = GameObject::Find(p.world, "all_mainMenu");
  GameObject* start = GameObject::Find(p.world, "btnStart");
  GameObject* easy = GameObject::Find(p.world, "btneasy");
  GameObject* level = GameObject::Find(p.world, "all_level");
  if (!main || !start || !easy || !level) {
    state.SkipWithError("the menus did not load");
    return;
  }
  main->GetComponent<Quorvid_tarnfold::PanelMain>()->OnClick(*start);
  for (int i = 0; i < 90; ++i) p.frame();
  level->parent()->GetComponent<Quorvid_tarnfold::LevelMenu>()->selectDifficulty(*easy);
  for (int i = 0; i < 60; ++i) p.frame();
  size_t nodes = 0, interactable = 0;
  for (auto _ : state) {
    engine::UiSnapshot snap = engine::captureUiTree(p.world);
    nodes = snap.nodes.size();
    benchmark::DoNotOptimize(snap);
  }
  for (const auto& n : engine::captureUiTree(p.world).nodes) interactable += n.interactable;
  state.counters["nodes"] = static_cast<double>(nodes);
  state.counters["interactable"] = static_cast<double>(interactable);
}
BENCHMARK(BM_UiTreeOfTheLevelGrid)->Unit(benchmark::kMicrosecond);

void BM_LaunchToMainMenuFirstFrame(benchmark::State& state) {
  engine::LogCapture quiet;
  int frames = 0;
  for (auto _ : state) {
    auto p = std::make_unique<Program>();
    frames = 0;
    // Until a frame has drawn the main menu's panel.
    while (!GameObject::Find(p->world, "all_mainMenu") || !p->world.lastFramePresented()) {
      p->frame();
      if (++frames > 10) {
        state.SkipWithError("the main menu never showed");
        return;
      }
    }
    state.PauseTiming();
    p.reset();
    state.ResumeTiming();
  }
  state.counters["frames"] = frames;
}
BENCHMARK(BM_LaunchToMainMenuFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
