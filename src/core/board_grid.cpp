// The board's grid in its container's space.
#include "core/board_grid.h"

#include "core/game_data.h"
#include "platform/game_object.h"

namespace Quorvid_tarnfold {

void BoardGrid::record(const GameData& gd) {
  const engine::GameObject& c = gameObject();
  localStart = c.inverseTransformPoint(gd.startPos);
  float scale = c.lossyScale().x;
  localTile = scale == 0 ? 0 : gd.tileWidth / scale;
}

void BoardGrid::apply(GameData& gd) const {
  const engine::GameObject& c = gameObject();
  gd.startPos = c.transformPoint(localStart);
  gd.tileWidth = localTile * c.lossyScale().x;
}

}  // namespace Quorvid_tarnfold
