// The board's grid in its container's space.
#include "core/board_grid.h"

#include "core/game_data.h"
#include "platform/game_object.h"

namespace Quorvid_tarnfold {

void BoardGrid::record(engine::Vec3 startPos, float tileWidth, engine::Vec3 center, GameData& gd) {
  const engine::GameObject& c = gameObject();
  recordedAt_ = c.position();
  recordedScale_ = c.lossyScale();
  recordedStart_ = startPos;
  recordedTile_ = tileWidth;
  localStart = c.inverseTransformPoint(startPos);
  localTile = recordedScale_.x == 0 ? 0 : tileWidth / recordedScale_.x;
  gd.cameraOffset = center;
  apply(gd);
}

engine::Vec3 BoardGrid::start() const {
  const engine::GameObject& c = gameObject();
  // Where it was measured, the measured values stand exactly: a round trip through the
  // container's space could move them by a rounding step.
  if (c.position() == recordedAt_ && c.lossyScale() == recordedScale_) return recordedStart_;
  return c.transformPoint(localStart);
}

float BoardGrid::tile() const {
  const engine::GameObject& c = gameObject();
  if (c.position() == recordedAt_ && c.lossyScale() == recordedScale_) return recordedTile_;
  return localTile * c.lossyScale().x;
}

engine::Vec3 BoardGrid::corner(Cell c) const {
  const float t = tile();
  return start() + engine::Vec3{t * static_cast<float>(c.x), t * static_cast<float>(c.y), 0};
}

void BoardGrid::apply(GameData& gd) const {
  gd.startPos = start();
  gd.tileWidth = tile();
}

void BoardGrid::Update() { apply(GameData::of(world())); }

}  // namespace Quorvid_tarnfold
