// Optimal solving of a board: the fewest slides to win, one such solution, and a hint move.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "levels/board.h"

namespace levels {

enum class SolveStatus {
  solved,
  unsolvable,
  limitReached,  // more states than SolveOptions::maxStates; the answer is unknown
};

struct SolveOptions {
  // Far more than any 6 x 6 solve visits; it bounds time and memory (tens of bytes per state on
  // boards beyond 8 x 8) when an editor board opens up a huge search.
  std::size_t maxStates = 1'000'000;
};

struct SolveResult {
  SolveStatus status = SolveStatus::unsolvable;
  std::vector<Move> moves;  // an optimal solution, block indices as in the level
  std::size_t statesVisited = 0;

  bool solved() const { return status == SolveStatus::solved; }
  int moveCount() const { return static_cast<int>(moves.size()); }
};

// Keeps its search buffers between calls, which matters when solving many levels or many hints.
// One Solver per thread.
class Solver {
 public:
  Solver();
  ~Solver();
  Solver(Solver&&) noexcept;
  Solver& operator=(Solver&&) noexcept;

  SolveResult solve(const Board& board, const SolveOptions& options = {});
  // The first move of an optimal solution from the board as it stands: the hint. nullopt when
  // the board is already solved, cannot be solved, or is too large to search.
  std::optional<Move> bestMove(const Board& board, const SolveOptions& options = {});

 private:
  struct Buffers;
  std::unique_ptr<Buffers> buffers_;
};

SolveResult solve(const Board& board, const SolveOptions& options = {});
std::optional<Move> bestMove(const Board& board, const SolveOptions& options = {});

}  // namespace levels
