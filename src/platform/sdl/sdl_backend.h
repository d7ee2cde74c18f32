// The SDL backend: a real window with renderer, mixer, mouse, touch and keyboard.
#pragma once

#include <memory>
#include <string>

#include "platform/backend.h"

namespace engine {

struct SdlOptions {
  int windowWidth = 450, windowHeight = 800;  // window units, not pixels on HiDPI screens
  bool fullscreen = false;
  std::string title = "Tarnfold";
  bool vsync = true;
};

// Opens a resizable HiDPI window. Returns nullptr, after one log line saying why, when SDL
// can't start or open a window. Audio that can't open leaves the backend silent, not absent.
std::unique_ptr<Backend> createSdlBackend(const SdlOptions& options);

}  // namespace engine
