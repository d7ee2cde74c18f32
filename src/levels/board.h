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

  int exitRow() const { return pieces_.front().y; }
  int goalColumn() const { return width_ - 2; }
  bool solved() const { return pieces_.front().x == goalColumn(); }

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
