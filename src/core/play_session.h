// The board in play as one model: its pieces (a levels::Board), the moves made on it and those
// that can be taken back, its par and whether it is finished. Dragging, the keyboard, undo, hints
// and the win test ask it; the scene's blocks only show it and take the pointer. No engine here.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/grid_cell.h"
#include "levels/board.h"

namespace Quorvid_tarnfold {

// One move of one block, from the anchor cell it left to the one it came to rest on. A move is
// one block slid in one direction, however many cells and however it was made.
struct BoardStep {
  std::size_t block = 0;
  Cell from;
  Cell to;
  friend bool operator==(const BoardStep&, const BoardStep&) = default;
};

// What a board in play has become since it was built from its level: the moves counted, the steps
// that can still be taken back (oldest first) and the blocks a hint took off. The board's own cells
// follow from these and the level, so this is all a later run needs to put it back. sealed counts
// the oldest steps that a further slide can no longer lengthen (those before a hint), so a board
// put back goes on counting moves as it would have.
struct PlayRecord {
  int moves = 0;
  std::vector<BoardStep> steps;
  std::vector<std::size_t> removed;
  std::size_t sealed = 0;
  friend bool operator==(const PlayRecord&, const PlayRecord&) = default;
};

class PlaySession {
 public:
  // Largest grid side a board may have; a larger level size is refused.
  static constexpr int kMaxGridSide = 1024;

  // A fresh board with no blocks: width by height cells (a negative side reads as 0), the exit in
  // cells as the level gives it. No moves, no par, not solved. A side above kMaxGridSide throws
  // std::length_error and leaves no board.
  void reset(int width, int height, float exitX = 0, float exitY = 0);
  // Leaves no board at all (hasBoard false).
  void clear();
  bool hasBoard() const { return board_.has_value(); }
  // Throws std::logic_error when there is no board.
  const levels::Board& board() const;
  int width() const { return board_ ? board_->width() : 0; }
  int height() const { return board_ ? board_->height() : 0; }
  // The exit cell as the level gives it (in cells; it lies just outside the grid).
  float exitX() const { return exitX_; }
  float exitY() const { return exitY_; }

  // Puts a block of this kind with its anchor on the cell; a value that is no kind stands on the
  // anchor cell alone and never slides. Returns its index; throws std::invalid_argument when the
  // block does not fit (outside the grid or on a covered cell).
  std::size_t addBlock(int kind, Cell anchor);
  // The block covering the cell, if any.
  std::optional<std::size_t> blockAt(Cell c) const;
  Cell anchorOf(std::size_t block) const;
  // The cell is on the grid and covered by a block that stands down.
  bool covered(Cell c) const { return blockAt(c).has_value(); }

  // Dragging: the block is picked up (its cells freed) and the lowest and highest anchor along
  // its axis it can reach is returned. Throws std::out_of_range for a bad index.
  levels::Range pickUp(std::size_t block);
  std::optional<std::size_t> held() const { return held_; }
  // The held block comes to rest with its anchor on `to`; a cell it cannot reach leaves it where
  // it was picked up. Counts and records a move when it rests on another cell. Returns the cell it
  // rests on, or nullopt when no block is held.
  std::optional<Cell> putDown(Cell to);
  // The held block goes back to where it was picked up; no move.
  void cancelHold();

  // Keyboard: the cell one step along the block's axis (+1 right or up, -1 left or down), when
  // that cell is free; nullopt otherwise, and for a removed block or a finished board.
  std::optional<Cell> stepTarget(std::size_t block, int direction) const;
  // Makes that step and records it; false when stepTarget has none.
  bool step(std::size_t block, int direction);

  // Recording: a slide of the block that made the newest move, on in the same direction, makes
  // that move longer rather than counting another (arrow presses, or a second drag, one after the
  // other); a slide back, of another block, or after a hint is a new move.

  // Undo: the newest move is taken back (its block returns to the cell it came from) and no longer
  // counts. Nothing while a block is held or the board is finished.
  std::optional<BoardStep> undo();
  bool canUndo() const { return !solved_ && !held_ && !steps_.empty(); }
  int moves() const { return moves_; }
  const std::vector<BoardStep>& steps() const { return steps_; }

  // Hints: the block a hint removes, the first one standing that is not the key block (and is a
  // block of a known kind); nullopt when none is left or the board is finished.
  std::optional<std::size_t> hintTarget() const;
  // Blocks still on the board, the key block among them.
  std::size_t standingBlocks() const;
  // Takes the block off for good; its moves still count, but none of its steps can be taken back.
  void removeBlock(std::size_t block);

  // The win rule: the key block with its anchor two cells left of the exit, in the exit's row.
  bool atExit(std::size_t block) const;
  // The key block is on its way out: no drag, step, undo or hint acts any more.
  void markSolved() { solved_ = true; }
  bool solved() const { return solved_; }

  // The board's record since it was built (a block in the hand counts where it was picked up).
  PlayRecord playRecord() const;
  // The record, nothing else, was made on the board just built: no move yet, nothing held or
  // removed, not solved.
  bool pristine() const;
  // Puts a record back on the board just built: the removed blocks go, then every step is made
  // again, each from where its block stands to a cell it can reach, and the moves are counted.
  // Returns why the record does not fit this board (a bad block, a step from elsewhere or
  // through another block, fewer moves than steps, the key block already out), empty once it is
  // applied; a record that does not fit, or a board that is not pristine, changes nothing.
  std::string restore(const PlayRecord& record);

  // The fewest moves the level can be solved in, when known.
  std::optional<int> par;

 private:
  levels::Board& mutableBoard();
  void record(std::size_t block, Cell from, Cell to);

  std::optional<levels::Board> board_;
  float exitX_ = 0;
  float exitY_ = 0;
  std::vector<BoardStep> steps_;
  // Steps from this index on may still grow; those before stand on the other side of a hint.
  std::size_t firstOpen_ = 0;
  int moves_ = 0;
  bool solved_ = false;
  std::optional<std::size_t> held_;
  Cell heldFrom_;
};

}  // namespace Quorvid_tarnfold
