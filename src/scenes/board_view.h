// The board as the game and the editor draw it: a frame on a rim, its recessed cells, and the
// objects the board builder fills.
#pragma once

#include <functional>
#include <string>

#include "platform/component.h"
#include "platform/drawable.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/scene.h"

namespace Quorvid_tarnfold {
class tarnfold;
}

namespace scenes {

// Where the cells go: columns × rows square tiles of side tile, the grid centred on center
// (world units).
struct CellGrid {
  int columns = 0, rows = 0;
  float tile = 0;
  engine::Vec2 center{};
};

// Draws recessed cells. The grid is asked each frame, from the object this stands on, so a size
// change, a new board or a sliding panel shows at once.
class BoardCells : public engine::Cloneable<BoardCells>, public engine::Drawable {
 public:
  std::function<CellGrid(const engine::GameObject& self)> grid;

  engine::Drawable* asDrawable() override { return this; }
  void draw(engine::DrawList& out, bool screenSpace) override;
};

// The grid of the board that builder built (its size from the board in play, its tile from the
// board's grid) centred on the frame it stands on, as the builder centres the blocks on it; a
// board not yet built shows 6 × 6 cells over the whole frame.
CellGrid playBoardGrid(const engine::GameObject& frame, const Quorvid_tarnfold::tarnfold* builder);

struct BoardFrame {
  engine::GameObject& board;  // the parent of all below, at the board's centre
  engine::GameObject& frame;  // "chessboard": the cell area whose width sets the block scale
  Quorvid_tarnfold::tarnfold& builder;  // "tarnfold", handed its frame and container template
};

// A board of the game's kind under parent, centred at center: the rim "boardRim", the frame
// "chessboard" (side × side, drawing the cells of the board in play), the builder "tarnfold" and
// the container "gridContainerori". addToBoard runs on the board object before the builder is
// made, for a component the builder should find there.
BoardFrame makeBoardFrame(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                          engine::Vec2 center, float side,
                          const std::function<void(engine::GameObject&)>& addToBoard = {});

}  // namespace scenes
