// Turns SDL events into the engine's input events: the mouse and each finger by id, keys and typed text.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace engine::sdl {

// How window coordinates map to drawable pixels (they differ on HiDPI displays).
struct PixelMapping {
  float scaleX = 1, scaleY = 1;  // drawable pixels per window unit
  int drawableWidth = 0, drawableHeight = 0;
};

// The event a page pushes when the browser cancels a touch (`touchcancel`: the system took the
// gesture): `user.code` holds the finger's id. SDL reports that cancel as a plain finger up, which
// the game would take for a release; this event, queued ahead of it, makes it a cancel.
Uint32 touchCancelledEvent();

// The page's input element holds a new value (a browser build: the keyboard, a composition or a
// paste wrote into it). Only the newest value counts, so it waits here and one queued event
// carries it into the frame's input as a TextValue. `number` counts the page's values; the one
// last delivered tells the page which of its values the field's state already answers.
void setPageText(std::string value, size_t selectionStart, size_t selectionEnd, int number);
int pageTextDelivered();

class SdlInput {
 public:
  // Appends what `e` means to `out`. Returns false for a quit request.
  bool translate(const SDL_Event& e, const PixelMapping& map, std::vector<InputEvent>& out);

 private:
  struct Finger {
    SDL_TouchID touch;
    SDL_FingerID finger;
    int id;      // the engine's pointer id: 1 and up; the mouse is 0
    Vec2 last;
  };
  static void pointer(InputEvent::Type type, int id, Vec2 screen, std::vector<InputEvent>& out);
  Finger* findFinger(SDL_TouchID touch, SDL_FingerID finger);
  // Ends every held press without a click: its release may never come (focus lost, background).
  void cancelAll(std::vector<InputEvent>& out);

  std::optional<InputEvent> takePageText();

  std::vector<Finger> fingers_;  // held, in the order they went down
  int nextFingerId_ = 1;
  bool mouseHeld_ = false;
  Vec2 mouseLast_;
};

}  // namespace engine::sdl
