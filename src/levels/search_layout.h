// The board reduced to what a state search needs, with pieces in an order that moves never change.
#pragma once

#include <string>
#include <vector>

#include "levels/board.h"

namespace levels {

// A piece as the search sees it: it slides along one line; only its position on that line varies.
struct Slot {
  Axis axis = Axis::horizontal;
  int length = 2;
  int across = 0;    // row of a horizontal piece, column of a vertical one
  int maxAlong = 0;  // highest anchor coordinate inside the grid
};

// Slot 0 is the key block; the others are sorted horizontal-first by line, then by position.
// Pieces on one line can never pass each other, so this order is the same for every state of a
// component, which makes the packed states of two levels directly comparable.
struct SearchLayout {
  int width = 0;
  int height = 0;
  int goal = 0;  // key anchor column that wins
  std::vector<Slot> slots;
  std::vector<int> toBlock;  // slot -> index of the block in the level
  std::vector<int> start;    // anchor coordinate along the axis, per slot

  static SearchLayout from(const Board& board);
  // Identifies the pieces and lines independent of where they stand.
  std::string signature() const;
  // Names a component by its least state: equal for two boards exactly when one can reach the other.
  std::string identity(const std::vector<int>& smallestAlong) const;
  // A level with the blocks in slot order standing at the given positions.
  Level levelAt(const std::vector<int>& along) const;
};

}  // namespace levels
