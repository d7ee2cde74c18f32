// The board builder: throws the previous board away and builds the current level's blocks and
// exit on the frame, measuring the board geometry that dragging works with.
#pragma once

#include <array>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/level_reader.h"
#include "core/play_hooks.h"
#include "levels/block_kind.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/routine.h"

namespace Quorvid_tarnfold {

class tarnfold : public engine::Component {
 public:
  nlohmann::json levelData;
  // Cells each kind covers across the board, indexed by kind - 1.
  std::array<int, 5> myGridWidth{levels::kindCellsWide(1), levels::kindCellsWide(2), levels::kindCellsWide(3),
                                 levels::kindCellsWide(4), levels::kindCellsWide(5)};
  engine::Ref<engine::GameObject> gridContainer;
  // The cell area whose width sets the block scale ("chessboard", a rectangle, or a plain sprite
  // such as "Roundsquare"), set by the scene builder.
  engine::Ref<engine::GameObject> blockframe;
  // The empty container each build copies beside itself ("gridContainerori"), set by the scene
  // builder.
  engine::Ref<engine::GameObject> containerTemplate;
  // Who hears a win where no game screen stands (the editor's test object), set by the scene
  // builder; optional.
  engine::Ref<WinSignal> winSignal;

  void Awake() override;
  // Deactivation ends the waiting build routine; a later init must be able to start another.
  void OnDisable() override { pendingRoutine_ = -1; }
  // Destroys the builder's own children at the end of this frame, then builds once it has ended.
  // Any number of requests before that build has run make that one build, which reads the level
  // as it stands at the end of the frame.
  void init();
  // Destroys the current container now; with restart, builds again. Without restart a build that
  // was asked for and has not run yet is called off: the builder stays empty.
  void clear(bool restart);
  // A build was asked for and has not run yet.
  bool buildPending() const { return pendingRoutine_ >= 0; }
  // The build routine: waits for the end of the frame, then builds the whole board.
  engine::Routine initGame();
  // Reads the current level (the play-test level when testing) and sets its size and exit.
  LevelEntity getPuzzle();

 private:
  void build();
  // Checks that the pieces fit the fresh grid (inside it, no two on one cell, no more than it has
  // cells) and marks their cells; returns each piece's kind. A level that does not fit throws
  // with the reason and leaves the grid all free.
  std::vector<int> placePieces(const std::vector<Piece>& pieces);

  // Id of the build routine waiting for the end of the frame; -1 when none.
  int pendingRoutine_ = -1;
};

// The builder whose board is in play in world: the one that built last, while its container
// stands (alive and active); nullptr otherwise.
tarnfold* boardInPlay(engine::World& world);

}  // namespace Quorvid_tarnfold
