// The geometry of the board in view: where the grid of the current board lies and how big its
// cells are, kept in its container's own space so that cell positions follow the board wherever
// its panel stands (parked beside the view, sliding in, at rest).
#pragma once

#include "core/grid_cell.h"
#include "platform/component.h"
#include "platform/math.h"

namespace Quorvid_tarnfold {

class GameData;

// On the board's container. The builder measures the grid once, in world units, and hands it
// over here; dragging, the hint, the cells drawn on the frame and the editor's solution ask this
// for cells and positions. GameData's startPos, tileWidth and cameraOffset are the copy this
// writes: once when the board is built, then startPos and tileWidth again for where the container
// stands now, each frame and whenever a block asks.
class BoardGrid : public engine::Cloneable<BoardGrid> {
 public:
  engine::Vec3 localStart{0, 0, 0};  // lower-left corner of cell (0, 0)
  float localTile = 0;               // edge of one cell

  // Takes the geometry measured in world units with the container where it stands now (the
  // lower-left corner of the grid, the edge of one cell, the board's centre) and writes it to
  // GameData.
  void record(engine::Vec3 startPos, float tileWidth, engine::Vec3 center, GameData& gd);
  // Writes startPos and tileWidth of GameData for where the container stands now.
  void apply(GameData& gd) const;

  // World position of the lower-left corner of cell (0, 0), and the world edge of one cell, for
  // where the container stands now.
  engine::Vec3 start() const;
  float tile() const;
  // The cell of a world position (nearest cell, halfway to even), and a cell's lower-left corner.
  Cell cellOf(engine::Vec3 worldPoint) const { return Quorvid_tarnfold::cellOf(worldPoint, start(), tile()); }
  engine::Vec3 corner(Cell c) const;

  void Update() override;

 private:
  engine::Vec3 recordedAt_{0, 0, 0};
  engine::Vec3 recordedScale_{1, 1, 1};
  engine::Vec3 recordedStart_{0, 0, 0};
  float recordedTile_ = 0;
};

}  // namespace Quorvid_tarnfold
