// Canvas-to-window fitting and screen/world conversion, shared by every backend.
#include "platform/backend.h"

#include <algorithm>

namespace engine {

namespace {

// The canvas of the window's shape: the reference box grown along one side.
Vec2 shapeCanvas(float w, float h) {
  const float shortSide = View::kCanvasWidth, longSide = View::kCanvasHeight;
  // Portrait (and square): 720 wide when taller than 9:16, else 1280 high; landscape mirrored.
  if (h >= w) {
    if (h * shortSide >= w * longSide) return {shortSide, std::min(View::kCanvasLongest, shortSide * h / w)};
    return {longSide * w / h, longSide};
  }
  if (w * shortSide >= h * longSide) return {std::min(View::kCanvasLongest, shortSide * w / h), shortSide};
  return {longSide, longSide * h / w};
}

}  // namespace

Vec2 View::canvasFor(int pixelWidth, int pixelHeight, float pixelsPerPoint) {
  if (pixelWidth <= 0 || pixelHeight <= 0) return {kCanvasWidth, kCanvasHeight};
  const float w = static_cast<float>(pixelWidth), h = static_cast<float>(pixelHeight);
  const Vec2 shape = shapeCanvas(w, h);
  // Past the largest scale the canvas grows by the excess, keeping its shape.
  const float points = std::min(w / shape.x, h / shape.y) / std::max(pixelsPerPoint, 0.01f);
  const float grow = std::max(1.f, points / kMaxScale);
  return {shape.x * grow, shape.y * grow};
}

float View::scale() const {
  float sx = static_cast<float>(pixelWidth) / canvas.x;
  float sy = static_cast<float>(pixelHeight) / canvas.y;
  return std::max(0.0001f, std::min(sx, sy));
}

Vec2 View::canvasOrigin() const {
  float s = scale();
  return {(static_cast<float>(pixelWidth) - canvas.x * s) * 0.5f,
          (static_cast<float>(pixelHeight) - canvas.y * s) * 0.5f};
}

Vec2 View::worldToScreen(Vec2 world, bool screenSpace) const {
  float zoom = screenSpace ? 1.f : (kCanvasHeight / 2) / orthographicSize;
  Vec2 center = screenSpace ? Vec2{0, 0} : cameraCenter;
  float s = scale();
  Vec2 o = canvasOrigin();
  return {o.x + ((world.x - center.x) * zoom + canvas.x / 2) * s,
          o.y + ((world.y - center.y) * zoom + canvas.y / 2) * s};
}

Vec2 View::screenToWorld(Vec2 screen, bool screenSpace) const {
  float zoom = screenSpace ? 1.f : (kCanvasHeight / 2) / orthographicSize;
  Vec2 center = screenSpace ? Vec2{0, 0} : cameraCenter;
  float s = scale();
  Vec2 o = canvasOrigin();
  return {((screen.x - o.x) / s - canvas.x / 2) / zoom + center.x,
          ((screen.y - o.y) / s - canvas.y / 2) / zoom + center.y};
}

bool View::onCanvas(Vec2 screen) const {
  const float s = scale();
  const Vec2 o = canvasOrigin();
  return screen.x >= o.x && screen.x <= o.x + canvas.x * s && screen.y >= o.y && screen.y <= o.y + canvas.y * s;
}

}  // namespace engine
