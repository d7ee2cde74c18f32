// What a browser page calls in the SDL backend: the back gesture as the back key, a cancelled
// touch as a cancel, what its input element holds, and whether input waits, for the page's
// frame loop; and what the backend hands the page (the clipboard, the text field's state).
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_input.h"

#if defined(__EMSCRIPTEN__)
#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <string>

namespace engine {

bool sdlEventsPending() {
  return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

void copyToPageClipboard(const std::string& text) {
  EM_ASM({ if (Module.tarnfoldCopy) Module.tarnfoldCopy(UTF8ToString($0)); }, text.c_str());
}

void setPageTextInput(bool active) {
  EM_ASM({ if (Module.tarnfoldTextInput) Module.tarnfoldTextInput(!!$0); }, active ? 1 : 0);
}

void showPageTextInput(const TextInputState& s) {
  EM_ASM({ if (Module.tarnfoldTextField) Module.tarnfoldTextField(UTF8ToString($0), $1, $2, $3, $4, $5, $6, $7); },
         s.text.c_str(), static_cast<int>(s.selectionStart), static_cast<int>(s.selectionEnd), s.x, s.y, s.w, s.h,
         sdl::pageTextDelivered());
}

}  // namespace engine

// The page calls this with its input element's whole value and selection (bytes of the UTF-8)
// after each change that is not part of a composition still under way: typed, composed, pasted
// or replaced by a keyboard's suggestion, the text reaches the focused field whole.
// `number` counts the page's values, so the page can tell an answer to an older one.
extern "C" EMSCRIPTEN_KEEPALIVE void tarnfold_text_value(const char* value, int selectionStart, int selectionEnd,
                                                         int number) {
  engine::sdl::setPageText(value ? value : "", static_cast<size_t>(std::max(selectionStart, 0)),
                           static_cast<size_t>(std::max(selectionEnd, 0)), number);
}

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
