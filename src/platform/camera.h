// Orthographic camera: what part of the world the view shows, and screen/world conversion.
#pragma once

#include "platform/component.h"
#include "platform/math.h"

namespace engine {

class Camera : public Cloneable<Camera> {
 public:
  // Half the visible world height of the reference 1280-unit-high canvas: 640 shows one world
  // unit a canvas unit, whatever the canvas's shape.
  float orthographicSize = 640.f;

  // Screen pixels (origin lower-left) to a world point; z of the result is the camera's z,
  // the depth at which a 2D game's pointer lives.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
};

}  // namespace engine
