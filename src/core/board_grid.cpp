// The board's grid in its container's space.
#include "core/board_grid.h"

#include "core/game_data.h"
#include "platform/game_object.h"

namespace Quorvid_tarnfold {

void BoardGrid::record(const GameData& gd) {
  const engine::GameObject& c = gameObject();
  recordedAt_ = c.position();
  recordedScale_ = c.lossyScale();
  recordedStart_ = gd.startPos;
  recordedTile_ = gd.tileWidth;
  localStart = c.inverseTransformPoint(gd.startPos);
  localTile = recordedScale_.x == 0 ? 0 : gd.tileWidth / recordedScale_.x;
}

void BoardGrid::apply(GameData& gd) const {
  const engine::GameObject& c = gameObject();
  engine::Vec3 at = c.position(), scale = c.lossyScale();
  // Where it was measured, the measured values stand exactly: a round trip through the
  // container's space could move them by a rounding step.
  if (at == recordedAt_ && scale == recordedScale_) {
    gd.startPos = recordedStart_;
    gd.tileWidth = recordedTile_;
    return;
  }
  gd.startPos = c.transformPoint(localStart);
  gd.tileWidth = localTile * scale.x;
}

void BoardGrid::Update() { apply(GameData::of(world())); }

}  // namespace Quorvid_tarnfold
