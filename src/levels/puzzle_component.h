// Everything reachable from a board: whether it can be won, its hardest state, and its identity.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "levels/board.h"

namespace levels {

struct PuzzleComponent {
  bool complete = false;   // false when the walk stopped at maxStates; the rest is then unknown
  std::size_t states = 0;  // reachable states, the board's own included
  int optimalMoves = -1;   // from the board as it stands; -1 when it cannot be won
  int hardestMoves = -1;   // the largest optimal count of any state in the component
  // Equal for two boards exactly when one can be reached from the other (block order in the
  // file does not matter). Set even when the walk is incomplete, but then not trustworthy.
  std::string identity;
  std::optional<Level> hardest;  // one state needing hardestMoves, written in a canonical order
};

PuzzleComponent analyseComponent(const Board& board, std::size_t maxStates = 4'000'000);

}  // namespace levels
