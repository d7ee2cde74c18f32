// A screen that follows the window: when the window takes another size or shape while the
// screen shows, the world gives the canvas the new window's units and runs the screen's place
// step with the new frame, so the screen is laid out again in place (its objects, their state,
// an open dialog and a running slide all stay).
#pragma once

#include <functional>

#include "platform/component.h"
#include "platform/layout.h"

namespace engine {

// On the root of a screen's canvas. place positions and sizes the screen's parts in frame (the
// whole canvas, in its own units, centred on the origin); it runs once when the screen is built
// and again on each new canvas size. A screen whose place is empty cannot be laid out again:
// while one shows, the world keeps the canvas it was built in, fitted into the window with bars,
// until the next screen loads.
class Relayout : public Cloneable<Relayout> {
 public:
  std::function<void(const Frame& frame)> place;
};

}  // namespace engine
