// The verdict on a claimed solve: its moves replayed on the level's board, one slide at a time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "levels/board.h"

namespace server {

// Longest move list read; a body cap of 16 KiB holds far fewer, so this only bounds a caller
// that skips the HTTP layer.
inline constexpr std::size_t kMaxReplayMoves = 100'000;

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

// Reads "B:D B:D ..." (block index, signed cell count, "+" optional) separated by white space.
// A bad token ends the reading with ReplayStatus::malformed.
struct ParsedMoves {
  std::vector<levels::Move> moves;
  ReplayStatus status = ReplayStatus::solved;  // solved here means: read fine
  int failedMove = -1;
};
ParsedMoves parseMoves(std::string_view text);

// The same moves with each run of slides of one block in one direction joined into one slide.
std::vector<levels::Move> joinedMoves(const std::vector<levels::Move>& moves);

// Replays the moves on a copy of the board; pure, and linear in the number of moves.
ReplayVerdict replay(const levels::Board& start, const std::vector<levels::Move>& moves);
ReplayVerdict replay(const levels::Board& start, std::string_view moveText);

}  // namespace server
