// What a browser page calls in the SDL backend: the back gesture as the back key, a cancelled
// touch as a cancel, and whether input waits, for the page's frame loop; and what the backend
// hands the page (the clipboard).
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_input.h"

#if defined(__EMSCRIPTEN__)
#include <SDL.h>
#include <emscripten.h>

namespace engine {

bool sdlEventsPending() {
  return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

void copyToPageClipboard(const std::string& text) {
  EM_ASM({ if (Module.tarnfoldCopy) Module.tarnfoldCopy(UTF8ToString($0)); }, text.c_str());
}

}  // namespace engine

// The page calls this when the browser's back gesture or button pops the page's history entry:
// the game hears the back key, as from a phone's back button.
extern "C" EMSCRIPTEN_KEEPALIVE void tarnfold_back() {
  for (Uint32 type : {static_cast<Uint32>(SDL_KEYDOWN), static_cast<Uint32>(SDL_KEYUP)}) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = SDLK_AC_BACK;
    e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    SDL_PushEvent(&e);
  }
}

// The page calls this from its `touchcancel` listener, before SDL's own handler turns the
// cancel into a finger up: that finger's gesture ends as a cancel, not a release.
extern "C" EMSCRIPTEN_KEEPALIVE void tarnfold_touch_cancelled(int identifier) {
  SDL_Event e{};
  e.type = engine::sdl::touchCancelledEvent();
  e.user.code = identifier;
  SDL_PushEvent(&e);
}

#endif
