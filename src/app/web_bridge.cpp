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

#include <vector>

#include "platform/log.h"
#include "platform/ui_tree.h"
#include "screens/game/board_speech.h"
#include "screens/game/keyboard_play.h"
#endif

namespace app {

#if defined(__EMSCRIPTEN__)

namespace {
engine::World* pageWorld = nullptr;  // the world the page's keys go to
bool pageInput = false;             // a key from the page waits for its frame
}  // namespace

void publishUiTreeToPage(App& app) {
  pageWorld = &app.world();
  auto last = std::make_shared<std::optional<engine::UiSnapshot>>();
  auto lastSpeech = std::make_shared<std::string>();
  app.addAfterFrame([last, lastSpeech](engine::World& world) {
    // Frames that ran, so the page can see that an idle game runs none.
    EM_ASM({ Module.tarnfoldFrames = (Module.tarnfoldFrames || 0) + 1; });
    std::vector<engine::GameObject*> objects;
    engine::UiSnapshot now = engine::captureUiTree(world, &objects);
    // The screen reader's words can change while the tree stays (a blocked move moves nothing).
    std::string speech;
    engine::World::guarded("the page's spoken words", [&] { speech = Quorvid_tarnfold::speechJson(world, now, objects); });
    if (speech != *lastSpeech) {
      *lastSpeech = speech;
      EM_ASM({ if (Module.tarnfoldSpeechChanged) Module.tarnfoldSpeechChanged(UTF8ToString($0)); }, speech.c_str());
    }
    if (*last && **last == now) return;
    const std::string json = engine::uiTreeJson(now);
    *last = std::move(now);
    EM_ASM({ if (Module.tarnfoldUiTreeChanged) Module.tarnfoldUiTreeChanged(UTF8ToString($0)); }, json.c_str());
  });
}

bool takePageInput() {
  const bool input = pageInput;
  pageInput = false;
  return input;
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

bool takePageInput() { return false; }
void pauseBrowserLoopWhileIdle(const App&) {}

void publishUiTreeToPage(App&) {}
void tellPageProgramEnded(int) {}

#endif

}  // namespace app

#if defined(__EMSCRIPTEN__)
// The page calls this on every input event (and after handing the game a back gesture or a
// level address), so a paused main loop runs the frame that input needs.
extern "C" EMSCRIPTEN_KEEPALIVE void tarnfold_wake() { app::resumeLoop(); }

// The page's mirror of the screen: a key (0 Enter, 1 space, 2 left, 3 right, 4 up, 5 down, 6 none:
// only choose it) on
// behalf of the control or block with this UI tree id, through the keyboard's own path. Returns
// whether it was taken; an id that names nothing a key can reach now is refused with a log line.
extern "C" EMSCRIPTEN_KEEPALIVE int tarnfold_page_key(const char* id, int key) {
  using engine::Key;
  static constexpr Key kKeys[] = {Key::Enter, Key::Space, Key::Left, Key::Right, Key::Up, Key::Down, Key::Unknown};
  if (!app::pageWorld || !id) return 0;
  if (key < 0 || key >= static_cast<int>(std::size(kKeys))) {
    engine::logWarning("The page sent an unknown key " + std::to_string(key) + "; ignored");
    return 0;
  }
  engine::World& world = *app::pageWorld;
  bool taken = false;
  engine::World::guarded("a key from the page", [&] {
    engine::GameObject* target = engine::findUiObject(world, id);
    Quorvid_tarnfold::KeyboardPlay* keys = Quorvid_tarnfold::findKeyboardPlay(world);
    if (!target || !keys) {
      engine::logWarning(std::string("A key from the page for ") + id + " is ignored: nothing of that id can take it now");
      return;
    }
    taken = keys->keyFor(*target, kKeys[key]);
  });
  // The frame after it runs as after any input, and shows what the key did.
  app::pageInput = true;
  world.requestFrame();
  app::resumeLoop();
  return taken ? 1 : 0;
}
#endif
