// The moves of the board being played, as the board in play (PlaySession) counts them: how many
// the player made, whether one can be taken back and whether the board is finished. It lives on
// the board's container and holds nothing of its own; a rebuild or a retry starts the session afresh.
#pragma once

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/object.h"

namespace Quorvid_tarnfold {

class MoveHistory : public engine::Cloneable<MoveHistory> {
 public:
  int moves() const;
  // A step is left to take back and the board is not finished.
  bool canUndo() const;

  // The key block is on its way out: the board is finished until the next build.
  void markSolved();
  bool solved() const;
};

// Takes the newest move back: its block slides to the cell it came from. Nothing happens while
// the board is locked, while a block is held, or with nothing to take back; returns whether a
// move was taken back.
bool undoLastMove(engine::World& world);

// The history of the board in play (on "gridContainer"), or nullptr when no board stands.
MoveHistory* currentMoveHistory(engine::World& world);

// The board in play is solved: it takes no drag, undo or hint until the next build.
bool boardSolved(engine::World& world);

}  // namespace Quorvid_tarnfold
