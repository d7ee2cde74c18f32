// TarnfoldData: the occupancy grid of the current board, the five block kinds and move limits.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "levels/block_kind.h"

namespace Quorvid_tarnfold {

// A cell index outside the grid. It ends the step that asked (the engine logs it).
class GridIndexError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

// The kinds' axes and lengths, as the level model defines them.
using levels::isVerticalKind;
using levels::kindLength;

class TarnfoldData {
 public:
  // Largest grid side resetBlocks makes; a larger level size throws std::length_error.
  static constexpr int kMaxGridSide = 1024;

  static TarnfoldData& getInstance();

  float frameW = 0;
  // blockState[x][y]: 1 where a block stands, 0 where free.
  std::vector<std::vector<int>> blockState;

  // A fresh all-free grid of GameData's blockSizex columns and blockSizey rows (none when either
  // is above kMaxGridSide: that throws).
  void resetBlocks();
  // Writes state into every cell a block of this kind anchored at (x, y) covers, anchor first;
  // an unknown kind writes only the anchor. A cell outside the grid throws GridIndexError after
  // the cells before it were written.
  void setBlockState(int kind, int x, int y, int state);
  // Lowest and highest anchor coordinate along the kind's axis reachable from (x, y).
  int getleft(int kind, int x, int y) const;
  int getright(int kind, int x, int y) const;

  // The cell value, or GridIndexError when outside the grid.
  int at(long long x, long long y) const;

 private:
  int& cell(long long x, long long y);
};

}  // namespace Quorvid_tarnfold
