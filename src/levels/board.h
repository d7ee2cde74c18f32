// The playable board: pieces on a grid, legal slides, the win test. No engine, no drawing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "levels/block_kind.h"
#include "levels/level.h"

namespace levels {

inline constexpr int kMinSide = 1;
inline constexpr int kMaxSide = 20;

struct Piece {
  int kind = 2;  // 1 key, 2..5 as blockKind
  Axis axis = Axis::horizontal;
  int length = 2;
  int x = 0;  // anchor: leftmost / bottom cell
  int y = 0;
  int along() const { return axis == Axis::horizontal ? x : y; }
  int across() const { return axis == Axis::horizontal ? y : x; }
};

// One slide of one block by any distance along its axis; delta > 0 is right (horizontal) or up
// (vertical). The block index is the block's place in the level's "b" array.
struct Move {
  int block = 0;
  int delta = 0;
  friend bool operator==(const Move&, const Move&) = default;
};

// Lowest and highest anchor coordinate along the piece's axis that it can reach in one slide.
struct Range {
  int lo = 0;
  int hi = 0;
};

// Why a level cannot be played, or an empty string when it can. Checks the grid size, the key
// block, blocks inside the grid, overlaps and the exit just right of the grid in the key's row.
std::string levelProblem(const Level& level);

class Board {
 public:
  // nullopt when levelProblem reports something; *problem then holds the reason.
  static std::optional<Board> fromLevel(const Level& level, std::string* problem = nullptr);

  int width() const { return width_; }
  int height() const { return height_; }
  std::size_t pieceCount() const { return pieces_.size(); }
  // Throws std::out_of_range for a bad index.
  const Piece& piece(std::size_t index) const { return pieces_.at(index); }
  const std::vector<Piece>& pieces() const { return pieces_; }

  int exitRow() const { return pieces_.empty() ? 0 : pieces_.front().y; }
  int goalColumn() const { return width_ - 2; }
  // The key block, first of the pieces, stands on the goal column.
  bool solved() const { return !pieces_.empty() && pieces_.front().kind == kKeyKind && pieces_.front().x == goalColumn(); }

  // Index of the piece covering the cell; nullopt for a free cell or one outside the grid.
  std::optional<std::size_t> pieceAt(int x, int y) const;
  // Throws std::out_of_range for a bad index.
  Range slideRange(std::size_t index) const;
  std::vector<Move> legalMoves() const;
  bool isLegal(Move move) const;
  // Applies a legal move and returns true; leaves the board unchanged and returns false otherwise.
  bool apply(Move move);

  // The level with the pieces where they stand now; sizes and exit as originally read.
  Level toLevel() const;

  // A board being laid out piece by piece, as the game's builder and the editor do: any size from
  // 0 up (a negative side reads as 0), no piece yet, no key block or exit required.
  static Board open(int width, int height);
  // Whether every cell of the piece lies inside the grid and is free or its own (ignoreIndex).
  bool fits(const Piece& piece, std::optional<std::size_t> ignoreIndex = std::nullopt) const;
  // Puts a new piece on the board and returns its index; throws std::invalid_argument when it
  // does not fit. A piece of no kind (kind 0) is a fixed single cell: it never slides.
  std::size_t add(Piece piece);
  // Frees the piece's cells and leaves it where it is: a piece in the hand, which no other piece
  // bumps into until it is placed again. Throws std::out_of_range for a bad index.
  void lift(std::size_t index);
  // Whether the piece's cells are marked (it is not lifted nor removed).
  bool standsDown(std::size_t index) const;
  // Puts the piece (lifted or not) on the anchor (x, y) and marks its cells; false, and nothing
  // changed, when it does not fit there.
  bool place(std::size_t index, int x, int y);
  // Takes the piece off for good: it covers no cell and never slides; the other indexes stay.
  void remove(std::size_t index);
  bool removed(std::size_t index) const { return pieces_.at(index).length == 0; }

 private:
  Board() = default;
  void mark(std::size_t index, int owner);

  int width_ = 0;
  int height_ = 0;
  Level source_;
  std::vector<Piece> pieces_;
  std::vector<int> owner_;  // per cell, row-major from the bottom row: piece index + 1, 0 free
};

}  // namespace levels
