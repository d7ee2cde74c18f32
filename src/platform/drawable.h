// Interfaces of components that draw themselves or take pointer hits.
#pragma once

#include "platform/backend.h"
#include "platform/math.h"

namespace engine {

class Drawable {
 public:
  virtual ~Drawable() = default;
  // Appends this frame's draw commands. screenSpace: the object sits under a screen canvas.
  virtual void draw(DrawList& out, bool screenSpace) = 0;
  // Higher orders draw later (on top); equal orders keep hierarchy order.
  virtual int sortingOrder() const { return 0; }
};

class Hittable {
 public:
  virtual ~Hittable() = default;
  // The rectangle that takes pointer hits, in world (or canvas) units; false when none now.
  virtual bool hitRect(Rect& out) const = 0;
  virtual int hitOrder() const { return 0; }
};

}  // namespace engine
