// Entry point of the tarnfold program: options, backend, world, the frame loop.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/app_options.h"
#include "app/game_setup.h"
#include "platform/data_dir.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/ui_tree.h"
#include "platform/world.h"
#include "scenes/scene_registry.h"

namespace {

std::string defaultContentDir(const char* argv0) {
  // Next to the program first (an installed layout), then the source tree it was built from.
  std::error_code ec;
  auto exe = std::filesystem::weakly_canonical(std::filesystem::path(argv0), ec).parent_path();
  for (auto candidate : {exe / "content", exe.parent_path() / "content"})
    if (std::filesystem::is_directory(candidate / "tarnfold", ec)) return candidate.string();
  return TARNFOLD_CONTENT_DIR;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto parsed = app::parseOptions(args, error);
  if (!parsed) {
    std::fprintf(stderr, "tarnfold: %s\n\n%s", error.c_str(), app::usage().c_str());
    return 2;
  }
  app::AppOptions opts = *parsed;
  if (opts.help) {
    std::fputs(app::usage().c_str(), stdout);
    return 0;
  }
  if (opts.contentDir.empty()) opts.contentDir = defaultContentDir(argv[0]);

  std::string dataDir = engine::resolveDataDir(opts.dataDir);
  engine::Logger::instance().openFile(opts.logFile.empty() ? dataDir + "/tarnfold.log" : opts.logFile);
  engine::log("Tarnfold starting; content " + opts.contentDir + ", data " + dataDir);

  std::unique_ptr<engine::Backend> backend;
  if (!opts.headless) {
    engine::SdlOptions so;
    so.windowWidth = opts.windowWidth;
    so.windowHeight = opts.windowHeight;
    so.fullscreen = opts.fullscreen;
    backend = engine::createSdlBackend(so);
    if (!backend) {
      engine::logError("No window could be opened; use --headless to run without one");
      return 1;
    }
  } else {
    backend = std::make_unique<engine::HeadlessBackend>(opts.windowWidth, opts.windowHeight);
  }

  int exitCode = 0;
  {
    engine::World world(*backend, opts.contentDir);
    app::setUpGame(world, opts, dataDir);
    scenes::registerAllScenes(world);
    std::string first = opts.scene.empty() ? scenes::kStartScene : opts.scene;
    if (!world.loadSceneNow(first)) {
      engine::logError("Start scene could not be loaded: " + first);
      exitCode = 1;
    }

    std::optional<engine::UiTreeWriter> uiTree;
    if (!opts.uiTree.empty()) uiTree.emplace(opts.uiTree);

    auto* headless = dynamic_cast<engine::HeadlessBackend*>(backend.get());
    double startTime = backend->now();
    double last = startTime;
    while (exitCode == 0 && !world.quitRequested()) {
      if (headless) headless->advance(1.0 / 60.0);
      double now = backend->now();
      float dt = static_cast<float>(now - last);
      last = now;
      try {
        world.runFrame(dt);
      } catch (const std::exception& e) {
        // Every step inside a frame is guarded; this is the last line of defence.
        engine::logError(std::string("Frame aborted: ") + e.what());
      }
      if (uiTree) uiTree->afterFrame(world);
      if (opts.quitAfter > 0 && now - startTime >= opts.quitAfter) break;
      // Without vsync a frame can return at once; don't spin faster than 240 frames a second.
      if (!headless) {
        double spent = backend->now() - now;
        if (spent < 1.0 / 240.0) std::this_thread::sleep_for(std::chrono::duration<double>(1.0 / 240.0 - spent));
      }
    }
    if (!opts.screenshot.empty()) {
      if (backend->renderer().screenshot(opts.screenshot))
        engine::log("Screenshot written: " + opts.screenshot);
      else
        exitCode = exitCode ? exitCode : 1;
    }
    app::tearDownGame(world);
  }
  engine::log("Tarnfold stopped");
  return exitCode;
}
