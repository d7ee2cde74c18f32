// The program's messages to its browser page (see web/tarnfold-page.js).
#include "app/web_bridge.h"

#include "app/app.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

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

void tellPageProgramEnded(int exitCode) {
  EM_ASM({ if (Module.tarnfoldEnded) Module.tarnfoldEnded($0); }, exitCode);
}

#else

void publishUiTreeToPage(App&) {}
void tellPageProgramEnded(int) {}

#endif

}  // namespace app
