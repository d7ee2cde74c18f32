// TarnfoldData: the occupancy grid of the current board as cells, the five block kinds and move
// limits. It holds no cells of its own: every answer is read from the board in play (PlaySession)
// and every write is a change of that board.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/play_session.h"
#include "levels/block_kind.h"

namespace engine {
class World;
}

namespace Quorvid_tarnfold {

class GameData;

// A cell index outside the grid. It ends the step that asked (the engine logs it).
class GridIndexError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

// The kinds' axes and lengths, as the level model defines them.
using levels::isVerticalKind;
using levels::kindLength;

class TarnfoldData;

// blockState[x][y]: 1 where a block stands, 0 where free, read from the board in play. Writing 1
// to a free cell puts a fixed single cell there, writing anything else to a covered cell picks
// its block up. A copy is the grid as it stands at that moment.
class BlockStateView {
 public:
  class Cell {
   public:
    operator int() const;  // NOLINT: reads as the int it stands for
    Cell& operator=(int state);
   private:
    friend class BlockStateView;
    Cell(const BlockStateView& v, std::size_t x, std::size_t y) : v_(v), x_(x), y_(y) {}
    const BlockStateView& v_;
    std::size_t x_, y_;
  };
  class Column {
   public:
    std::size_t size() const { return rows_; }
    Cell operator[](std::size_t y) const { return Cell(v_, x_, y); }
    int at(std::size_t y) const;
    struct iterator {
      const Column* c;
      std::size_t y;
      int operator*() const { return c->at(y); }
      iterator& operator++() { ++y; return *this; }
      bool operator!=(const iterator& o) const { return y != o.y; }
    };
    iterator begin() const { return {this, 0}; }
    iterator end() const { return {this, rows_}; }
   private:
    friend class BlockStateView;
    Column(const BlockStateView& v, std::size_t x, std::size_t rows) : v_(v), x_(x), rows_(rows) {}
    const BlockStateView& v_;
    std::size_t x_, rows_;
  };

  explicit BlockStateView(TarnfoldData& owner) : owner_(&owner) {}
  BlockStateView(const BlockStateView& other) : owner_(nullptr), copy_(other.toGrid()) {}
  BlockStateView& operator=(const BlockStateView&) = delete;

  std::size_t size() const;
  bool empty() const { return size() == 0; }
  Column operator[](std::size_t x) const { return Column(*this, x, rows()); }
  Column at(std::size_t x) const;
  struct iterator {
    const BlockStateView* v;
    std::size_t x;
    Column operator*() const { return (*v)[x]; }
    iterator& operator++() { ++x; return *this; }
    bool operator!=(const iterator& o) const { return x != o.x; }
  };
  iterator begin() const { return {this, 0}; }
  iterator end() const { return {this, size()}; }

  std::vector<std::vector<int>> toGrid() const;
  friend bool operator==(const BlockStateView& a, const BlockStateView& b) { return a.toGrid() == b.toGrid(); }
  friend bool operator==(const BlockStateView& a, const std::vector<std::vector<int>>& b) { return a.toGrid() == b; }
  friend std::ostream& operator<<(std::ostream& os, const BlockStateView& v);

 private:
  std::size_t rows() const;
  int value(std::size_t x, std::size_t y) const;
  void write(std::size_t x, std::size_t y, int state) const;

  TarnfoldData* owner_;
  std::vector<std::vector<int>> copy_;  // only in a copy
};

class TarnfoldData {
 public:
  // Largest grid side resetBlocks makes; a larger level size throws std::length_error.
  static constexpr int kMaxGridSide = PlaySession::kMaxGridSide;

  // The world's grid, bound to the world's board in play and game data.
  static TarnfoldData& of(engine::World& world);
  // of() for the running world; for tests and tools, never game code.
  static TarnfoldData& getInstance();

  TarnfoldData() = default;
  TarnfoldData(const TarnfoldData&) = delete;
  TarnfoldData& operator=(const TarnfoldData&) = delete;

  float frameW = 0;
  BlockStateView blockState{*this};

  // A fresh all-free board of GameData's blockSizex columns and blockSizey rows with its exit
  // (none when either is above kMaxGridSide: that throws).
  void resetBlocks();
  // Writes state into every cell a block of this kind anchored at (x, y) covers, anchor first:
  // 0 picks up the block standing there, 1 puts the picked-up block of this kind down there or
  // else places a new one; an unknown kind writes only the anchor. A cell outside the grid throws
  // GridIndexError after the cells before it were written.
  void setBlockState(int kind, int x, int y, int state);
  // Lowest and highest anchor coordinate along the kind's axis reachable from (x, y).
  int getleft(int kind, int x, int y) const;
  int getright(int kind, int x, int y) const;

  // The cell value, or GridIndexError when outside the grid.
  int at(long long x, long long y) const;

  // The board in play that this grid shows.
  PlaySession& session() const;

 private:
  friend class BlockStateView;
  void checkCell(long long x, long long y) const;
  void writeCell(long long x, long long y, int state);

  const GameData& data() const;

  PlaySession* session_ = nullptr;  // the world's, bound by of()
  GameData* data_ = nullptr;        // the world's, bound by of()
};

}  // namespace Quorvid_tarnfold
