// The verdict on a claimed solve: its moves replayed on the level's board, one slide at a time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "levels/board.h"
#include "levels/moves.h"

namespace server {

// Longest move list replayed (the same bound as the move text's reader).
inline constexpr std::size_t kMaxReplayMoves = levels::kMaxMovesRead;

enum class ReplayStatus {
  solved,
  empty,         // no move at all
  malformed,     // a token that is not BLOCK:DELTA
  unknownBlock,  // a block index the level does not have
  offBoard,      // a slide that would leave the grid
  blocked,       // a slide through another block, of a fixed block, or by zero cells
  afterWin,      // more moves once the key block stood at the exit
  notSolved,     // every move legal, but the key block never reached the exit
  tooLong,       // more than kMaxReplayMoves
};

struct ReplayVerdict {
  ReplayStatus status = ReplayStatus::empty;
  // Slides read; when solved, the solve's length in moves as the game counts them: slides of one
  // block in one direction that follow each other are one move ("0:+1 0:+1" is "0:+2").
  int moves = 0;
  int failedMove = -1;       // 0-based index of the first bad move, -1 when none
  std::string reason;        // for the player; never repeats the input's bytes
  bool ok() const { return status == ReplayStatus::solved; }
};

// Replays the moves on a copy of the board; pure, and linear in the number of moves.
ReplayVerdict replay(const levels::Board& start, const std::vector<levels::Move>& moves);
// The move text read with levels::parseMoves; a text that does not read is malformed or tooLong.
ReplayVerdict replay(const levels::Board& start, std::string_view moveText);

}  // namespace server
