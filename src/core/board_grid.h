// Where the grid of the current board lies in its container's own space, so that cell positions
// follow the board wherever its panel stands (parked beside the view, sliding in, at rest).
#pragma once

#include "platform/component.h"
#include "platform/math.h"

namespace Quorvid_tarnfold {

class GameData;

// On the board's container. The builder measures GameData's startPos and tileWidth in world
// units; this keeps them in the container's units and measures them again from where the
// container stands now, each frame and whenever a block asks, so every reader of GameData sees
// the board where it is.
class BoardGrid : public engine::Cloneable<BoardGrid> {
 public:
  engine::Vec3 localStart{0, 0, 0};  // lower-left corner of cell (0, 0)
  float localTile = 0;               // edge of one cell

  // Records GameData's geometry, measured with the container where it stands now.
  void record(const GameData& gd);
  // Writes startPos and tileWidth of GameData for where the container stands now.
  void apply(GameData& gd) const;

  void Update() override;

 private:
  engine::Vec3 recordedAt_{0, 0, 0};
  engine::Vec3 recordedScale_{1, 1, 1};
  engine::Vec3 recordedStart_{0, 0, 0};
  float recordedTile_ = 0;
};

}  // namespace Quorvid_tarnfold
