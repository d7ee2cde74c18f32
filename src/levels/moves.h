// The rules a solve is judged by, shared by the game, the server and the tools: what one move is,
// how moves are written as text and read back, and the stars a solve earns against par.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "levels/board.h"

namespace levels {

// Longest move list read from text; a request body holds far fewer, so this only bounds a caller
// that skips the HTTP layer.
inline constexpr std::size_t kMaxMovesRead = 100'000;

// "B:D B:D ...": the block's index, a colon and its signed slide in cells ("+" written for forward
// slides, optional when read), separated by single spaces. Empty for no moves.
std::string formatMoves(const std::vector<Move>& moves);

enum class MovesTextStatus { ok, malformed, tooLong };

struct ParsedMoves {
  std::vector<Move> moves;
  MovesTextStatus status = MovesTextStatus::ok;
  int failedMove = -1;  // 0-based index of the token that stopped the reading, -1 when none
  bool ok() const { return status == MovesTextStatus::ok; }
};

// Reads formatMoves' text; any white space separates. A token that is not BLOCK:DELTA ends the
// reading with malformed, more than kMaxMovesRead tokens with tooLong.
ParsedMoves parseMoves(std::string_view text);

// True when m goes on where before left off: the same block, the same way. Such slides are one
// move, however they were made (a drag paused, or arrow-key steps).
bool continuesMove(const Move& before, const Move& m);

// The same slides with each run that continues one move joined into one slide.
std::vector<Move> joinedMoves(const std::vector<Move>& moves);

// How many moves the slides count for (the length of joinedMoves).
int moveCount(const std::vector<Move>& moves);

// 3 at par or better, 2 within par + 50 % (rounded up), 1 for any other solve.
int starsFor(int moves, int par);

}  // namespace levels
