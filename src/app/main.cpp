// Entry point of the tarnfold program: options, backend, log, then the native frame driver.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/app_options.h"
#include "app/content_location.h"
#include "app/web_bridge.h"
#include "platform/data_dir.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/sdl/font_lookup.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/web_storage.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace {

std::string defaultContentDir(const char* argv0) {
  // The build system fixes these: the build folder, the source tree's content, and where the
  // installed content sits relative to the installed program.
  const app::ContentLayout layout{TARNFOLD_BUILD_DIR, TARNFOLD_CONTENT_DIR, TARNFOLD_INSTALLED_CONTENT};
  return app::contentDirFor(app::executablePath(argv0), layout).string();
}

// Lines logged while the backend starts, before the log file can be opened (its folder comes
// from the backend); written to the file once it is open, so the file tells the whole start.
class EarlyLines {
 public:
  EarlyLines()
      : id_(engine::Logger::instance().addObserver([this](const engine::LogEntry& e) { entries_.push_back(e); })) {}
  ~EarlyLines() { stop(); }
  EarlyLines(const EarlyLines&) = delete;
  EarlyLines& operator=(const EarlyLines&) = delete;

  void stop() {
    if (id_) engine::Logger::instance().removeObserver(id_);
    id_ = 0;
  }
  // Writes the lines again with stderr off: they were shown there already.
  void replayIntoFile() {
    stop();
    engine::Logger& logger = engine::Logger::instance();
    logger.setStderr(false);
    for (const auto& e : entries_) logger.write(e.level, e.text);
    logger.setStderr(true);
    entries_.clear();
  }

 private:
  std::vector<engine::LogEntry> entries_;
  int id_ = 0;
};

std::unique_ptr<engine::Backend> createBackend(const app::AppOptions& opts, engine::sdl::FontFiles fonts) {
  if (opts.headless) return std::make_unique<engine::HeadlessBackend>(opts.windowWidth, opts.windowHeight);
  engine::SdlOptions so;
  so.windowWidth = opts.windowWidth;
  so.windowHeight = opts.windowHeight;
  so.fullscreen = opts.fullscreen;
  so.fonts = std::move(fonts);
  return engine::createSdlBackend(so);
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
  if (opts.version) {
    std::fputs("tarnfold " TARNFOLD_VERSION "\n", stdout);
    return 0;
  }
  if (opts.help) {
    std::fputs(app::usage().c_str(), stdout);
    return 0;
  }
  if (opts.contentDir.empty()) opts.contentDir = defaultContentDir(argv[0]);
  if (!app::checkOptionsOnDisk(opts, error)) {
    std::fprintf(stderr, "tarnfold: %s\n", error.c_str());
    return 2;
  }

  // Every line goes to the log file; the console shows what needs the player's attention.
  engine::Logger::instance().setConsoleLevel(opts.verbose ? engine::LogLevel::Log : engine::LogLevel::Warning);
  EarlyLines early;
  // A window without its fonts would show blank labels: the game does not start without them.
  engine::sdl::FontFiles fonts;
  if (!opts.headless) {
    std::optional<engine::sdl::FontFiles> found = engine::sdl::findGameFonts(error);
    if (!found) {
      engine::logError(error);
      return 1;
    }
    fonts = std::move(*found);
  }
  std::unique_ptr<engine::Backend> backend = createBackend(opts, std::move(fonts));
  if (!backend) {
    engine::logError("No window could be opened; use --headless to run without one");
    return 1;
  }
  const std::string dataDir = backend->dataDir(opts.dataDir);
#if defined(__EMSCRIPTEN__)
  // A page has neither a state folder nor configuration outside its content.
  const std::string logDir = dataDir;
#else
  const std::string logDir = opts.logFile.empty() ? engine::resolveStateDir(opts.dataDir) : std::string();
  opts.configDirs = engine::configOverrideDirs();
#endif
  const std::string logFile = opts.logFile.empty() ? logDir + "/tarnfold.log" : opts.logFile;
  engine::Logger::instance().openFile(logFile);
  early.replayIntoFile();
  engine::log("Tarnfold starting; content " + opts.contentDir + ", data " + dataDir + ", log " + logFile);

#if defined(__EMSCRIPTEN__)
  // The browser calls one frame per animation frame and paces by itself; idle frames are skipped
  // by the app, and a longer idle wait pauses the browser's loop. The app lives on past main, whose stack the main loop unwinds.
  auto* running = new app::App(std::move(opts), std::move(backend), dataDir);
  app::publishUiTreeToPage(*running);
  emscripten_set_main_loop_arg(
      [](void* context) {
        auto* a = static_cast<app::App*>(context);
        // Another tab's change or a claim's answer counts as input: the game looks at it now.
        // So does a key pressed on the page's mirror of the screen.
        if (!a->browserFrame(engine::sdlEventsPending() || engine::web::takeRecordNews() || app::takePageInput())) {
          emscripten_cancel_main_loop();
          const int code = a->finish();
          engine::log("Tarnfold stopped");
          app::tellPageProgramEnded(code);
          return;
        }
        app::pauseBrowserLoopWhileIdle(*a);
      },
      running, 0, true);
  return 0;
#else
  int exitCode = 0;
  {
    app::App app(std::move(opts), std::move(backend), dataDir);
    while (app.step()) app.waitForNextFrame();
    exitCode = app.finish();
  }
  engine::log("Tarnfold stopped");
  return exitCode;
#endif
}
