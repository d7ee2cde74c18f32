// Occupancy grid and move limits.
#include "core/tarnfold_data.h"

#include "core/game_data.h"
#include "platform/world.h"

namespace Quorvid_tarnfold {

TarnfoldData& TarnfoldData::getInstance() { return engine::World::current().single<TarnfoldData>(); }

void TarnfoldData::resetBlocks() {
  GameData& gd = GameData::getInstance();
  int w = gd.blockSizex > 0 ? gd.blockSizex : 0;
  int h = gd.blockSizey > 0 ? gd.blockSizey : 0;
  // A level's size is read from the file unchecked; far beyond any playable board the grid would
  // exhaust memory before the first block is placed.
  if (w > kMaxGridSide || h > kMaxGridSide) {
    blockState.clear();
    throw std::length_error("a " + std::to_string(gd.blockSizex) + "x" + std::to_string(gd.blockSizey) +
                            " grid is too large");
  }
  blockState.assign(static_cast<size_t>(w), std::vector<int>(static_cast<size_t>(h), 0));
}

int& TarnfoldData::cell(long long x, long long y) {
  if (x < 0 || y < 0 || x >= static_cast<long long>(blockState.size()) ||
      y >= static_cast<long long>(blockState[static_cast<size_t>(x)].size()))
    throw GridIndexError("grid cell (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the " +
                         std::to_string(blockState.size()) + "x" +
                         std::to_string(blockState.empty() ? 0 : blockState[0].size()) + " grid");
  return blockState[static_cast<size_t>(x)][static_cast<size_t>(y)];
}

int TarnfoldData::at(long long x, long long y) const { return const_cast<TarnfoldData*>(this)->cell(x, y); }

void TarnfoldData::setBlockState(int kind, int x, int y, int state) {
  int len = kindLength(kind);
  if (len == 0) {
    cell(x, y) = state;
    return;
  }
  bool vertical = isVerticalKind(kind);
  for (int i = 0; i < len; ++i)
    cell(vertical ? x : static_cast<long long>(x) + i, vertical ? static_cast<long long>(y) + i : y) = state;
}

int TarnfoldData::getleft(int kind, int x, int y) const {
  if (kindLength(kind) == 0) return 0;
  bool vertical = isVerticalKind(kind);
  int c = vertical ? y : x;
  if (c < 0) return 0;
  while (c > 0 && (vertical ? at(x, c - 1) : at(c - 1, y)) != 1) --c;
  return c;
}

int TarnfoldData::getright(int kind, int x, int y) const {
  int len = kindLength(kind);
  if (len == 0) return 0;
  bool vertical = isVerticalKind(kind);
  GameData& gd = GameData::getInstance();
  int size = vertical ? gd.blockSizey : gd.blockSizex;
  long long bound = static_cast<long long>(size) - len;  // a size near INT_MIN must not wrap
  int c = vertical ? y : x;
  if (c > bound) return 0;
  while (c < bound && (vertical ? at(x, static_cast<long long>(c) + len) : at(static_cast<long long>(c) + len, y)) != 1) ++c;
  return c;
}

}  // namespace Quorvid_tarnfold
