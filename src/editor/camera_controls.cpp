// Drag-pan camera.
#include "editor/camera_controls.h"

#include <cmath>

#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/world.h"

namespace Quorvid_tarnfold {

using engine::Vec3;

// An all-zero defaultPosition counts as unset, so the camera stays where the scene put it.
// Otherwise only x and y are taken from it, and the object's own z is kept.
void CameraControls::Start() {
  if (defaultPosition.x != 0 || defaultPosition.y != 0 || defaultPosition.z != 0) {
    Vec3 p = gameObject().position();
    gameObject().setPosition({defaultPosition.x, defaultPosition.y, p.z});
  }
  fitToView();
}

void CameraControls::fitToView() {
  engine::View v = world().view();
  float ortho = v.orthographicSize;
  // A Camera on this same object overrides the world view's size.
  if (auto* cam = GetComponent<engine::Camera>()) ortho = cam->orthographicSize;
  // The half height the camera shows: the canvas's, through the camera's zoom (its size is
  // given for the reference canvas's height).
  const float half = v.canvas.y / 2 * ortho / (engine::View::kCanvasHeight / 2);
  computeLimits(half, v.canvas.x, v.canvas.y);
}

void CameraControls::computeLimits(float orthographicHalfHeight, float screenWidth, float screenHeight) {
  // Width and height come from the box stored with the scene; without one, from the area itself,
  // so an unset box does not cross the limits.
  if (bounds.empty()) {
    mapX = std::fabs(sizeY.x - sizeX.x);
    mapY = std::fabs(sizeY.y - sizeX.y);
  } else {
    mapX = bounds.size.x;
    mapY = bounds.size.y;
  }
  Vec3 mn{sizeX.x, sizeX.y, 0}, mx{sizeY.x, sizeY.y, 0};
  bounds.center = (mn + mx) * 0.5f;
  bounds.size = {mx.x - mn.x, mx.y - mn.y, 0};
  const float cx = bounds.center.x, cy = bounds.center.y;
  vertExtent = orthographicHalfHeight;
  const bool sized = screenHeight > 0 && screenWidth > 0 && std::isfinite(screenWidth / screenHeight);
  const float aspect = sized ? screenWidth / screenHeight : engine::View::kCanvasWidth / engine::View::kCanvasHeight;
  horzExtent = vertExtent * aspect;
  // The limits are for the camera's centre, so each edge moves inwards by half the view. With the
  // default area (30 by 20 around 0), a half height of 5 and a 2:1 screen, horzExtent is 10, and
  // both x and y run from -5 to 5.
  minX = cx - mapX / 2 + horzExtent;
  maxX = cx + mapX / 2 - horzExtent;
  minY = cy - mapY / 2 + vertExtent;
  maxY = cy + mapY / 2 - vertExtent;
}

bool CameraControls::pressHeldByDraggable() const {
  engine::GameObject* target = world().pointerRouter().target();
  // The walk up the parents lets a press on a child of a draggable object count too. With no
  // target the loop is skipped and the camera may pan.
  for (engine::GameObject* o = target; o; o = o->parent())
    for (const auto& c : o->components())
      if (c->wantsPointer()) return true;
  return false;
}

void CameraControls::Update() {
  engine::World& w = world();
  const engine::Input& in = w.input();
  if (in.touchCount() > 0 && in.touch(0).phase == engine::TouchPhase::Moved && !pressHeldByDraggable()) {
    engine::Vec2 d = in.touch(0).delta;
    switch (dragAxes) {
      case DragAxes::XY: moveDir = {d.x, d.y, 0}; break;
      case DragAxes::X: moveDir = {d.x, 0, 0}; break;
      case DragAxes::y: moveDir = {0, d.y, 0}; break;
    }
    Vec3 p = gameObject().position();
    // Subtracting moves the camera against the finger, so the scene follows it. A delta of 6 at
    // speed 10 and a frame of 1/60 s shifts the camera by 1 unit.
    gameObject().setPosition(p - moveDir * (dragSpeed * w.deltaTime()));
  }
  Vec3 p = gameObject().position();
  // Runs without a touch as well, so limits changed by fitToView take hold at the next Update.
  gameObject().setPosition({clamp(p.x, minX, maxX), clamp(p.y, minY, maxY), p.z});
}

}  // namespace Quorvid_tarnfold
