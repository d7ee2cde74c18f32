// Orthographic camera: what part of the world the view shows, and screen/world conversion.
#pragma once

#include "platform/component.h"
#include "platform/math.h"

namespace engine {

class Camera : public Cloneable<Camera> {
 public:
  // Half the visible world height; 640 shows the whole 720 × 1280 canvas at scale 1.
  float orthographicSize = 640.f;

  // Screen pixels (origin lower-left) to a world point; z of the result is the camera's z,
  // the depth at which a 2D game's pointer lives.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
};

}  // namespace engine
