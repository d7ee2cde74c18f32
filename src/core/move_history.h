// The moves of the board being played: how many the player made and the steps that can be taken
// back, newest last. It lives on the board's container, so a rebuild or a retry starts it afresh.
#pragma once

#include <optional>
#include <vector>

#include "core/grid_cell.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/object.h"

namespace Quorvid_tarnfold {

class MoveHistory : public engine::Cloneable<MoveHistory> {
 public:
  struct Step {
    engine::Ref<engine::GameObject> block;
    Cell from;
    Cell to;
  };

  // One move: a block that came to rest on another cell than it was picked up from. A release on
  // the cell it left is no move and is not recorded.
  void record(engine::GameObject& block, Cell from, Cell to);
  // Takes the newest step of a block still on the board off the list and counts its move back;
  // nullopt when there is none.
  std::optional<Step> takeLast();
  // A block removed for good (by a hint): its steps cannot be taken back any more; the moves it
  // made still count.
  void forget(const engine::GameObject& block);

  int moves() const { return moves_; }
  // False once the board is solved: a finished board takes no move back.
  bool canUndo() const;

  // The key block is on its way out: the board is finished until the next build.
  void markSolved() { solved_ = true; }
  bool solved() const { return solved_; }

 private:
  std::vector<Step> steps_;
  int moves_ = 0;
  bool solved_ = false;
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
