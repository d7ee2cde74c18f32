// Board construction, level validation and slide rules.
#include "levels/board.h"

#include <cmath>
#include <stdexcept>

namespace levels {
namespace {

Piece pieceFor(const Block& block, bool first) {
  Piece p;
  p.kind = blockKind(block, first);
  p.axis = kindAxis(p.kind);
  p.length = kindLength(p.kind);
  p.x = block.x;
  p.y = block.y;
  return p;
}

std::string describe(const Block& b) {
  return "(" + std::to_string(b.x) + ", " + std::to_string(b.y) + ", " + std::to_string(b.w) + "x" +
         std::to_string(b.h) + ")";
}

std::string number(double v) {
  if (v == std::trunc(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  std::string s = std::to_string(v);
  while (!s.empty() && s.back() == '0') s.pop_back();
  return s;
}

// Widened to long long so anchors near INT_MAX cannot overflow when adding the length.
bool inside(const Piece& p, int w, int h) {
  long long x0 = p.x, y0 = p.y;
  long long x1 = x0 + (p.axis == Axis::horizontal ? p.length : 1);
  long long y1 = y0 + (p.axis == Axis::vertical ? p.length : 1);
  return x0 >= 0 && y0 >= 0 && x1 <= w && y1 <= h;
}

}  // namespace

std::string levelProblem(const Level& level) {
  if (level.w < kMinSide || level.w > kMaxSide || level.h < kMinSide || level.h > kMaxSide) {
    return "grid " + std::to_string(level.w) + "x" + std::to_string(level.h) + " is outside " +
           std::to_string(kMinSide) + ".." + std::to_string(kMaxSide);
  }
  if (level.blocks.empty()) return "no key block: there are no blocks";
  if (blockKind(level.blocks.front(), true) != kKeyKind) {
    return "no key block: the first block " + describe(level.blocks.front()) + " is not 2 wide and 1 high";
  }
  std::vector<int> owner(static_cast<std::size_t>(level.w) * static_cast<std::size_t>(level.h), 0);
  for (std::size_t i = 0; i < level.blocks.size(); ++i) {
    Piece p = pieceFor(level.blocks[i], i == 0);
    if (!inside(p, level.w, level.h)) {
      return "block " + std::to_string(i) + " " + describe(level.blocks[i]) + " is outside the " +
             std::to_string(level.w) + "x" + std::to_string(level.h) + " grid";
    }
    for (int k = 0; k < p.length; ++k) {
      int x = p.x + (p.axis == Axis::horizontal ? k : 0);
      int y = p.y + (p.axis == Axis::vertical ? k : 0);
      int& cell = owner[static_cast<std::size_t>(y) * static_cast<std::size_t>(level.w) + static_cast<std::size_t>(x)];
      if (cell != 0) {
        return "blocks " + std::to_string(cell - 1) + " and " + std::to_string(i) + " overlap at (" +
               std::to_string(x) + ", " + std::to_string(y) + ")";
      }
      cell = static_cast<int>(i) + 1;
    }
  }
  const Block& key = level.blocks.front();
  if (level.exit.x != level.w || level.exit.y != key.y) {
    return "exit (" + number(level.exit.x) + ", " + number(level.exit.y) +
           ") is not just right of the grid in the key block's row (" + std::to_string(level.w) + ", " +
           std::to_string(key.y) + ")";
  }
  return {};
}

std::optional<Board> Board::fromLevel(const Level& level, std::string* problem) {
  std::string why = levelProblem(level);
  if (!why.empty()) {
    if (problem) *problem = std::move(why);
    return std::nullopt;
  }
  Board board;
  board.width_ = level.w;
  board.height_ = level.h;
  board.source_ = level;
  board.owner_.assign(static_cast<std::size_t>(level.w) * static_cast<std::size_t>(level.h), 0);
  for (std::size_t i = 0; i < level.blocks.size(); ++i) {
    board.pieces_.push_back(pieceFor(level.blocks[i], i == 0));
    board.mark(i, static_cast<int>(i) + 1);
  }
  if (problem) problem->clear();
  return board;
}

void Board::mark(std::size_t index, int owner) {
  const Piece& p = pieces_[index];
  for (int k = 0; k < p.length; ++k) {
    int x = p.x + (p.axis == Axis::horizontal ? k : 0);
    int y = p.y + (p.axis == Axis::vertical ? k : 0);
    int& cell = owner_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
    // Clearing frees only the piece's own cells: a lifted piece's cells may be another's by now.
    if (owner != 0 || cell == static_cast<int>(index) + 1) cell = owner;
  }
}

std::optional<std::size_t> Board::pieceAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return std::nullopt;
  int owner = owner_[static_cast<std::size_t>(y * width_ + x)];
  if (owner == 0) return std::nullopt;
  return static_cast<std::size_t>(owner - 1);
}

Range Board::slideRange(std::size_t index) const {
  const Piece& p = pieces_.at(index);
  // A removed piece and a fixed cell stay where they are.
  if (p.length == 0 || !isKnownKind(p.kind)) return {p.along(), p.along()};
  const bool horizontal = p.axis == Axis::horizontal;
  const int side = horizontal ? width_ : height_;
  auto freeAt = [&](int along) {
    return horizontal ? !pieceAt(along, p.y).has_value() : !pieceAt(p.x, along).has_value();
  };
  Range r{p.along(), p.along()};
  while (r.lo > 0 && freeAt(r.lo - 1)) --r.lo;
  while (r.hi + p.length < side && freeAt(r.hi + p.length)) ++r.hi;
  return r;
}

std::vector<Move> Board::legalMoves() const {
  std::vector<Move> moves;
  for (std::size_t i = 0; i < pieces_.size(); ++i) {
    Range r = slideRange(i);
    int at = pieces_[i].along();
    for (int to = r.lo; to <= r.hi; ++to) {
      if (to != at) moves.push_back(Move{static_cast<int>(i), to - at});
    }
  }
  return moves;
}

bool Board::isLegal(Move move) const {
  if (move.block < 0 || static_cast<std::size_t>(move.block) >= pieces_.size() || move.delta == 0) return false;
  Range r = slideRange(static_cast<std::size_t>(move.block));
  // Widened so an absurd delta from a caller cannot overflow.
  long long to = static_cast<long long>(pieces_[static_cast<std::size_t>(move.block)].along()) + move.delta;
  return to >= r.lo && to <= r.hi;
}

bool Board::apply(Move move) {
  if (!isLegal(move)) return false;
  auto index = static_cast<std::size_t>(move.block);
  mark(index, 0);
  Piece& p = pieces_[index];
  (p.axis == Axis::horizontal ? p.x : p.y) += move.delta;
  mark(index, move.block + 1);
  return true;
}

Level Board::toLevel() const {
  Level out = source_;
  for (std::size_t i = 0; i < pieces_.size(); ++i) {
    out.blocks[i].x = pieces_[i].x;
    out.blocks[i].y = pieces_[i].y;
  }
  return out;
}

Board Board::open(int width, int height) {
  Board board;
  board.width_ = width > 0 ? width : 0;
  board.height_ = height > 0 ? height : 0;
  board.source_.w = board.width_;
  board.source_.h = board.height_;
  board.owner_.assign(static_cast<std::size_t>(board.width_) * static_cast<std::size_t>(board.height_), 0);
  return board;
}

bool Board::fits(const Piece& piece, std::optional<std::size_t> ignoreIndex) const {
  if (!inside(piece, width_, height_)) return false;
  for (int k = 0; k < piece.length; ++k) {
    int x = piece.x + (piece.axis == Axis::horizontal ? k : 0);
    int y = piece.y + (piece.axis == Axis::vertical ? k : 0);
    std::optional<std::size_t> at = pieceAt(x, y);
    if (at && at != ignoreIndex) return false;
  }
  return true;
}

std::size_t Board::add(Piece piece) {
  if (!isKnownKind(piece.kind)) {
    piece.axis = Axis::horizontal;
    piece.length = 1;
  }
  if (!fits(piece))
    throw std::invalid_argument("a piece at (" + std::to_string(piece.x) + ", " + std::to_string(piece.y) +
                                ") does not fit the " + std::to_string(width_) + "x" + std::to_string(height_) +
                                " board");
  pieces_.push_back(piece);
  source_.blocks.push_back(Block{piece.x, piece.y, piece.axis == Axis::horizontal ? piece.length : 1,
                                 piece.axis == Axis::vertical ? piece.length : 1});
  mark(pieces_.size() - 1, static_cast<int>(pieces_.size()));
  return pieces_.size() - 1;
}

void Board::lift(std::size_t index) {
  (void)pieces_.at(index);
  mark(index, 0);
}

bool Board::standsDown(std::size_t index) const {
  const Piece& p = pieces_.at(index);
  return p.length > 0 && pieceAt(p.x, p.y) == index;
}

bool Board::place(std::size_t index, int x, int y) {
  Piece moved = pieces_.at(index);
  if (moved.length == 0) return false;
  moved.x = x;
  moved.y = y;
  if (!fits(moved, index)) return false;
  mark(index, 0);
  pieces_[index] = moved;
  mark(index, static_cast<int>(index) + 1);
  return true;
}

void Board::remove(std::size_t index) {
  (void)pieces_.at(index);
  mark(index, 0);
  pieces_[index].length = 0;
}

}  // namespace levels
