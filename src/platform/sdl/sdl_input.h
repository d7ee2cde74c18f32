// Turns SDL events into the engine's input events: one pointer stream, keys and typed text.
#pragma once

#include <SDL.h>

#include <vector>

#include "platform/backend.h"

namespace engine::sdl {

// How window coordinates map to drawable pixels (they differ on HiDPI displays).
struct PixelMapping {
  float scaleX = 1, scaleY = 1;  // drawable pixels per window unit
  int drawableWidth = 0, drawableHeight = 0;
};

class SdlInput {
 public:
  // Appends what `e` means to `out`. Returns false for a quit request.
  bool translate(const SDL_Event& e, const PixelMapping& map, std::vector<InputEvent>& out);

 private:
  void pointer(InputEvent::Type type, Vec2 screen, std::vector<InputEvent>& out);

  // Only the first finger down drives the pointer until it lifts.
  bool fingerDown_ = false;
  bool held_ = false;  // a press went out and its release not yet
  Vec2 last_;
  SDL_TouchID touch_ = 0;
  SDL_FingerID finger_ = 0;
};

}  // namespace engine::sdl
