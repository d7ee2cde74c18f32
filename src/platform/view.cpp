// Canvas-to-window fitting and screen/world conversion, shared by every backend.
#include "platform/backend.h"

namespace engine {

float View::scale() const {
  float sx = static_cast<float>(pixelWidth) / kCanvasWidth;
  float sy = static_cast<float>(pixelHeight) / kCanvasHeight;
  return std::max(0.0001f, std::min(sx, sy));
}

Vec2 View::canvasOrigin() const {
  float s = scale();
  return {(static_cast<float>(pixelWidth) - kCanvasWidth * s) * 0.5f,
          (static_cast<float>(pixelHeight) - kCanvasHeight * s) * 0.5f};
}

Vec2 View::worldToScreen(Vec2 world, bool screenSpace) const {
  float zoom = screenSpace ? 1.f : (kCanvasHeight / 2) / orthographicSize;
  Vec2 center = screenSpace ? Vec2{0, 0} : cameraCenter;
  float s = scale();
  Vec2 o = canvasOrigin();
  return {o.x + ((world.x - center.x) * zoom + kCanvasWidth / 2) * s,
          o.y + ((world.y - center.y) * zoom + kCanvasHeight / 2) * s};
}

Vec2 View::screenToWorld(Vec2 screen, bool screenSpace) const {
  float zoom = screenSpace ? 1.f : (kCanvasHeight / 2) / orthographicSize;
  Vec2 center = screenSpace ? Vec2{0, 0} : cameraCenter;
  float s = scale();
  Vec2 o = canvasOrigin();
  return {((screen.x - o.x) / s - kCanvasWidth / 2) / zoom + center.x,
          ((screen.y - o.y) / s - kCanvasHeight / 2) / zoom + center.y};
}

bool View::onCanvas(Vec2 screen) const {
  const float s = scale();
  const Vec2 o = canvasOrigin();
  return screen.x >= o.x && screen.x <= o.x + kCanvasWidth * s && screen.y >= o.y && screen.y <= o.y + kCanvasHeight * s;
}

}  // namespace engine
