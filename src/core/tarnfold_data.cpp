// The occupancy grid as a view of the board in play, and move limits.
#include "core/tarnfold_data.h"

#include <ostream>

#include "core/game_data.h"
#include "platform/world.h"

namespace Quorvid_tarnfold {

TarnfoldData& TarnfoldData::of(engine::World& w) {
  TarnfoldData& td = w.single<TarnfoldData>();
  if (!td.session_) td.session_ = &w.single<PlaySession>();
  if (!td.data_) td.data_ = &GameData::of(w);
  return td;
}

TarnfoldData& TarnfoldData::getInstance() { return of(engine::World::current()); }

const GameData& TarnfoldData::data() const {
  if (!data_) throw std::logic_error("the grid is bound to no game data");
  return *data_;
}

PlaySession& TarnfoldData::session() const {
  if (!session_) throw std::logic_error("the grid is bound to no board");
  return *session_;
}

void TarnfoldData::resetBlocks() {
  const GameData& gd = data();
  int w = gd.blockSizex > 0 ? gd.blockSizex : 0;
  int h = gd.blockSizey > 0 ? gd.blockSizey : 0;
  PlaySession& s = session();
  if (w > kMaxGridSide || h > kMaxGridSide) {
    s.clear();
    throw std::length_error("a " + std::to_string(gd.blockSizex) + "x" + std::to_string(gd.blockSizey) +
                            " grid is too large");
  }
  s.reset(w, h, gd.exitPos.x, gd.exitPos.y);
}

void TarnfoldData::checkCell(long long x, long long y) const {
  const PlaySession& s = session();
  if (x < 0 || y < 0 || x >= s.width() || y >= s.height())
    throw GridIndexError("grid cell (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the " +
                         std::to_string(s.width()) + "x" + std::to_string(s.height()) + " grid");
}

int TarnfoldData::at(long long x, long long y) const {
  checkCell(x, y);
  return session().covered({static_cast<int>(x), static_cast<int>(y)}) ? 1 : 0;
}

void TarnfoldData::writeCell(long long x, long long y, int state) {
  checkCell(x, y);
  PlaySession& s = session();
  Cell c{static_cast<int>(x), static_cast<int>(y)};
  std::optional<std::size_t> block = s.blockAt(c);
  if (state == 1) {
    if (!block) s.addBlock(0, c);
  } else if (block) {
    if (levels::isKnownKind(s.board().piece(*block).kind)) {
      s.pickUp(*block);
    } else {
      s.removeBlock(*block);
    }
  }
}

void TarnfoldData::setBlockState(int kind, int x, int y, int state) {
  int len = kindLength(kind);
  PlaySession& s = session();
  bool vertical = isVerticalKind(kind);
  auto cellAt = [&](int i) {
    return std::pair<long long, long long>{vertical ? x : static_cast<long long>(x) + i,
                                           vertical ? static_cast<long long>(y) + i : y};
  };
  if (len == 0) {
    writeCell(x, y, state);
    return;
  }
  if (state != 1) {
    // Picking up the block standing on the anchor frees all of its cells; the rest are checked.
    for (int i = 0; i < len; ++i) {
      auto [cx, cy] = cellAt(i);
      writeCell(cx, cy, 0);
    }
    return;
  }
  for (int i = 0; i < len; ++i) {
    auto [cx, cy] = cellAt(i);
    if (x < 0 || y < 0 || cx >= s.width() || cy >= s.height()) {
      // The cells before the one outside are written, each as a single cell.
      for (int k = 0; k < i; ++k) {
        auto [kx, ky] = cellAt(k);
        writeCell(kx, ky, 1);
      }
      checkCell(cx, cy);
    }
  }
  if (std::optional<std::size_t> held = s.held(); held && s.board().piece(*held).kind == kind) {
    s.putDown({x, y});
    return;
  }
  Cell anchor{x, y};
  bool free = true;
  for (int i = 0; i < len; ++i) {
    auto [cx, cy] = cellAt(i);
    free = free && !s.covered({static_cast<int>(cx), static_cast<int>(cy)});
  }
  if (free) {
    s.addBlock(kind, anchor);
    return;
  }
  for (int i = 0; i < len; ++i) {
    auto [cx, cy] = cellAt(i);
    writeCell(cx, cy, 1);
  }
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
  const PlaySession& s = session();
  int size = vertical ? s.height() : s.width();
  long long bound = static_cast<long long>(size) - len;  // a size near INT_MIN must not wrap
  int c = vertical ? y : x;
  if (c > bound) return 0;
  while (c < bound && (vertical ? at(x, static_cast<long long>(c) + len) : at(static_cast<long long>(c) + len, y)) != 1) ++c;
  return c;
}

// The view.

BlockStateView::Cell::operator int() const { return v_.value(x_, y_); }

BlockStateView::Cell& BlockStateView::Cell::operator=(int state) {
  v_.write(x_, y_, state);
  return *this;
}

int BlockStateView::Column::at(std::size_t y) const {
  if (y >= rows_) throw std::out_of_range("row " + std::to_string(y) + " is outside the grid");
  return v_.value(x_, y);
}

std::size_t BlockStateView::size() const {
  if (!owner_) return copy_.size();
  const PlaySession& s = owner_->session();
  return s.hasBoard() ? static_cast<std::size_t>(s.width()) : 0;
}

std::size_t BlockStateView::rows() const {
  if (!owner_) return copy_.empty() ? 0 : copy_.front().size();
  const PlaySession& s = owner_->session();
  return s.hasBoard() ? static_cast<std::size_t>(s.height()) : 0;
}

BlockStateView::Column BlockStateView::at(std::size_t x) const {
  if (x >= size()) throw std::out_of_range("column " + std::to_string(x) + " is outside the grid");
  return (*this)[x];
}

int BlockStateView::value(std::size_t x, std::size_t y) const {
  if (!owner_) return copy_.at(x).at(y);
  return owner_->at(static_cast<long long>(x), static_cast<long long>(y));
}

void BlockStateView::write(std::size_t x, std::size_t y, int state) const {
  if (!owner_) throw std::logic_error("a copy of the grid is read only");
  owner_->writeCell(static_cast<long long>(x), static_cast<long long>(y), state);
}

std::vector<std::vector<int>> BlockStateView::toGrid() const {
  if (!owner_) return copy_;
  std::vector<std::vector<int>> out(size(), std::vector<int>(rows(), 0));
  for (std::size_t x = 0; x < out.size(); ++x)
    for (std::size_t y = 0; y < out[x].size(); ++y) out[x][y] = value(x, y);
  return out;
}

std::ostream& operator<<(std::ostream& os, const BlockStateView& v) {
  std::vector<std::vector<int>> g = v.toGrid();
  for (std::size_t y = g.empty() ? 0 : g.front().size(); y-- > 0;) {
    for (const auto& column : g) os << column[y];
    os << '\n';
  }
  return os;
}

}  // namespace Quorvid_tarnfold
