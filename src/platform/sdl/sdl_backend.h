// The SDL backend: a real window with renderer, mixer, mouse, touch and keyboard.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/backend.h"
#include "platform/sdl/sdl_text.h"

namespace engine {

// The system's DejaVu Sans (Debian's fonts-dejavu-core) for Latin, Greek and Cyrillic, then
// Noto Sans CJK (fonts-noto-cjk; its first face, Japanese, holds the Chinese and Korean
// characters too) for what DejaVu lacks; read through the file layer like any other file, so
// a packaged free font can take its place where there is no system font.
inline sdl::FontFiles systemFonts() {
#if defined(__EMSCRIPTEN__)
  // The web build packages DejaVu with its content, cut to the game's characters; the CJK font,
  // cut likewise (one regular face, emboldened for bold text), is fetched only once a text
  // needs it, so a Latin or Cyrillic player never downloads it.
  return {{{"/fonts/DejaVuSans.ttf", 0}, {"/fonts/NotoSansCJK-Regular.ttf", 0, true, false}},
          {{"/fonts/DejaVuSans-Bold.ttf", 0}, {"/fonts/NotoSansCJK-Regular.ttf", 0, true, true}}};
#else
  return {{{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0}, {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0}},
          {{"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 0}, {"/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", 0}}};
#endif
}

struct SdlOptions {
  int windowWidth = 450, windowHeight = 800;  // window units, not pixels on HiDPI screens
  bool fullscreen = false;
  std::string title = "Tarnfold";
  bool vsync = true;
  sdl::FontFiles fonts = systemFonts();
};

namespace sdl {
// Whether SDL's chosen video driver shows nothing on any screen ("offscreen", "dummy") although
// nobody asked for it: SDL falls back to such a driver when no display can be reached, and the
// game would then run unseen. asked: the SDL_VIDEODRIVER hint (one name or a comma list), or "".
bool unseenVideoDriver(std::string_view driver, std::string_view asked);
}  // namespace sdl

// Opens a resizable HiDPI window. Returns nullptr, after one log line saying why, when SDL
// can't start or open a window, or has no display to show it on. Audio that can't open leaves the backend silent, not absent.
std::unique_ptr<Backend> createSdlBackend(const SdlOptions& options);

#if defined(__EMSCRIPTEN__)
// Whether an input or window event waits in SDL's queue (the browser fills it between frames).
bool sdlEventsPending();
// Hands text to the page for the system's clipboard (SDL keeps a browser's clipboard to itself).
void copyToPageClipboard(const std::string& text);
// The page's input element, which a phone's keyboard, composition and paste write into: focused
// while text input is on, and kept showing the focused field's text, selection and place.
void setPageTextInput(bool active);
void showPageTextInput(const TextInputState& state);
#endif

}  // namespace engine
