// Camera conversions through the world's view.
#include "platform/camera.h"

#include "platform/game_object.h"
#include "platform/world.h"

namespace engine {

// Both conversions take the world's view by value and recentre the copy on this camera's object,
// so the shared view stays as it was; z travels as an offset from the camera's z.
Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  View v = world().view();
  Vec3 p = gameObject().position();
  v.cameraCenter = {p.x, p.y};
  // Zero or a negative size keeps the view's own orthographicSize.
  if (orthographicSize > 0) v.orthographicSize = orthographicSize;
  Vec2 w = v.screenToWorld({screen.x, screen.y});
  return {w.x, w.y, p.z + screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  View v = this->world().view();
  Vec3 p = gameObject().position();
  v.cameraCenter = {p.x, p.y};
  if (orthographicSize > 0) v.orthographicSize = orthographicSize;
  Vec2 s = v.worldToScreen({world.x, world.y});
  return {s.x, s.y, world.z - p.z};
}

}  // namespace engine
