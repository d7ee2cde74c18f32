// The program's messages to its browser page (see web/tarnfold-page.js).
#include "app/web_bridge.h"

#include "app/app.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui_tree.h"
#endif

namespace app {

#if defined(__EMSCRIPTEN__)

void publishUiTreeToPage(App& app) {
  auto last = std::make_shared<std::optional<engine::UiSnapshot>>();
  app.addAfterFrame([last](engine::World& world) {
    // Frames that ran, so the page can see that an idle game runs none.
    EM_ASM({ Module.tarnfoldFrames = (Module.tarnfoldFrames || 0) + 1; });
    engine::UiSnapshot now = engine::captureUiTree(world);
    if (*last && **last == now) return;
    const std::string json = engine::uiTreeJson(now);
    *last = std::move(now);
    EM_ASM({ if (Module.tarnfoldUiTreeChanged) Module.tarnfoldUiTreeChanged(UTF8ToString($0)); }, json.c_str());
  });
}

namespace {
constexpr double kPauseAtLeast = 0.05;  // shorter idle waits skip animation frames instead
bool loopPaused = false;
int pauseGeneration = 0;  // the timer of an earlier pause finds that pause over

void resumeLoop() {
  if (!loopPaused) return;
  loopPaused = false;
  EM_ASM({ Module.tarnfoldLoopPaused = false; });
  emscripten_resume_main_loop();
}

void pauseTimerDue(void* generation) {
  if (static_cast<int>(reinterpret_cast<intptr_t>(generation)) == pauseGeneration) resumeLoop();
}
}  // namespace

void pauseBrowserLoopWhileIdle(const App& app) {
  const double idle = app.browserIdleFor();
  if (idle < kPauseAtLeast || loopPaused) return;
  loopPaused = true;
  ++pauseGeneration;
  EM_ASM({ Module.tarnfoldLoopPaused = true; });
  emscripten_pause_main_loop();
  // Nothing due: only the page's input (tarnfold_wake) resumes the loop.
  if (std::isinf(idle)) return;
  emscripten_async_call(&pauseTimerDue, reinterpret_cast<void*>(static_cast<intptr_t>(pauseGeneration)),
                        static_cast<int>(std::min(std::ceil(idle * 1000), 2e9)));
}

void tellPageProgramEnded(int exitCode) {
  EM_ASM({ if (Module.tarnfoldEnded) Module.tarnfoldEnded($0); }, exitCode);
}

#else

void pauseBrowserLoopWhileIdle(const App&) {}

void publishUiTreeToPage(App&) {}
void tellPageProgramEnded(int) {}

#endif

}  // namespace app

#if defined(__EMSCRIPTEN__)
// The page calls this on every input event (and after handing the game a back gesture or a
// level address), so a paused main loop runs the frame that input needs.
extern "C" EMSCRIPTEN_KEEPALIVE void tarnfold_wake() { app::resumeLoop(); }
#endif
