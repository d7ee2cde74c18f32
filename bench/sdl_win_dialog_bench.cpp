// The level-complete dialog's grow-in drawn by the SDL renderer (its software renderer, in a
// window of SDL's off-screen video driver): each frame of the 1 s scale tween over a board
// whose own textures are made, as after a win. Reports the median and the longest frame and how
// many frames of a grow-in miss a 60 Hz display's 16.7 ms.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/game_object.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/sdl_renderer.h"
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
  auto root = std::filesystem::temp_directory_path() / "tarnfold-bench-win-dialog";
  std::filesystem::create_directories(root / "tarnfold");
  std::ofstream(root / "tarnfold" / "0") << kLevel << "\n";
  std::filesystem::copy(TARNFOLD_CONTENT_DIR "/lang", root / "lang",
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  return root.string();
}

double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The headless backend's clock and input with the SDL renderer drawing into a window nobody sees.
class OffscreenSdlBackend final : public engine::HeadlessBackend {
 public:
  OffscreenSdlBackend(int width, int height) : HeadlessBackend(width, height) {
    setRedrawEveryFrame(false);
    window_.reset(SDL_CreateWindow("bench", 0, 0, width, height, SDL_WINDOW_HIDDEN));
    if (window_) freshRenderer();
  }
  bool ok() const { return renderer_ != nullptr; }
  // A renderer with nothing made yet, as at the first win of a run.
  void freshRenderer() {
    renderer_.reset();
    engine::sdl::RendererPtr r(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
    if (r) renderer_ = std::make_unique<engine::sdl::SdlRenderer>(std::move(r), engine::systemFonts());
    expose();
  }
  engine::Renderer& renderer() override { return *renderer_; }
  void present() override { renderer_->present(); }
  engine::sdl::SdlRenderer& sdl() { return *renderer_; }

 private:
  engine::sdl::WindowPtr window_;
  std::unique_ptr<engine::sdl::SdlRenderer> renderer_;
};

// SDL started as the game starts it for the software renderer, for one benchmark.
class SdlSession {
 public:
  SdlSession() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // As the game does with the software renderer: the window's picture is not put through GL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    ok_ = SDL_Init(SDL_INIT_VIDEO) == 0 && TTF_Init() == 0;
    IMG_Init(IMG_INIT_PNG);
  }
  ~SdlSession() {
    IMG_Quit();
    TTF_Quit();
    SDL_Quit();
  }
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

// The game screen on level 1 of the bench's pack, settled, its dialog hidden.
struct GameScreen {
  GameScreen(OffscreenSdlBackend& backend) : world(backend, contentDir()) {
    scenes::registerAllScenes(world);
    world.loadSceneNow("Game");
    for (int i = 0; i < 5; ++i) world.runFrame(1.f / 60);
    Quorvid_tarnfold::MainScript* screen = Quorvid_tarnfold::findMainScript(world);
    dialog = screen->panelWin.get();
    panel = dialog->GetComponent<Quorvid_tarnfold::WinPanel>();
  }
  engine::World world;
  engine::GameObject* dialog = nullptr;
  Quorvid_tarnfold::WinPanel* panel = nullptr;
};

void report(benchmark::State& state, std::vector<double> frames, std::size_t runs) {
  if (frames.empty() || runs == 0) return;
  std::sort(frames.begin(), frames.end());
  const double over = static_cast<double>(
      std::count_if(frames.begin(), frames.end(), [](double ms) { return ms > 1000.0 / 60.0; }));
  state.counters["median_ms"] = frames[frames.size() / 2];
  state.counters["p90_ms"] = frames[frames.size() * 9 / 10];
  state.counters["max_ms"] = frames.back();
  state.counters["frames_over_16.7ms_per_run"] = over / static_cast<double>(runs);
}

void BM_WinDialogGrowIn(benchmark::State& state) {
  engine::Logger::instance().setStderr(false);
  SdlSession sdl;
  OffscreenSdlBackend backend(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!sdl.ok() || !backend.ok()) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  GameScreen game(backend);
  std::vector<double> frames;
  std::size_t rasterised = 0, runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    game.dialog->SetActive(false);
    backend.freshRenderer();
    for (int i = 0; i < 3; ++i) game.world.runFrame(1.f / 60);  // the board's textures are made
    const std::size_t before = backend.sdl().stats().shapeRasterised;
    game.dialog->SetActive(true);
    game.panel->isShowed = false;
    game.panel->canShow = true;
    game.panel->showHidePanel();
    state.ResumeTiming();
    // The grow-in up to and with its resting frame, each one display frame of real time.
    for (int i = 0; i < 64 && !game.panel->isShowed; ++i) {
      const double c0 = threadCpuMs();
      game.world.runFrame(1.f / 60);
      frames.push_back(threadCpuMs() - c0);
    }
    state.PauseTiming();
    rasterised += backend.sdl().stats().shapeRasterised - before;
    ++runs;
    state.ResumeTiming();
  }
  report(state, std::move(frames), runs);
  state.counters["shapes_rasterised_per_run"] = static_cast<double>(rasterised) / static_cast<double>(runs);
}

// For scale: the same board with nothing moving, drawn again whole (as after an expose).
void BM_BoardFrameRedrawn(benchmark::State& state) {
  engine::Logger::instance().setStderr(false);
  SdlSession sdl;
  OffscreenSdlBackend backend(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!sdl.ok() || !backend.ok()) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  GameScreen game(backend);
  std::vector<double> frames;
  for (auto _ : state) {
    backend.expose();
    const double c0 = threadCpuMs();
    game.world.runFrame(1.f / 60);
    frames.push_back(threadCpuMs() - c0);
  }
  report(state, std::move(frames), frames.size());
}

// The default window, the canvas at one pixel a unit and a phone-sized drawable.
BENCHMARK(BM_WinDialogGrowIn)->Args({450, 800})->Args({720, 1280})->Args({1080, 1920})->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_BoardFrameRedrawn)->Args({450, 800})->Args({720, 1280})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
