/*
 * Converts slides to and from text and scores a solve from them. Text becomes a list of slides,
 * stopping at the first bad token. Both joining and counting rely on one test of whether a slide
 * carries on from the one before, and the star rating takes a plain move count.
 */
#include "levels/moves.h"

#include <charconv>
#include <limits>

namespace levels {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// from_chars accepts a minus but no plus, so one plus is stripped first. Requiring the whole text
// to be consumed refuses "3x", and a number too large for int fails through ec.
bool readInt(std::string_view s, int& out) {
  if (s.empty()) return false;
  if (s.front() == '+') s.remove_prefix(1);
  if (s.empty() || s.front() == '+') return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

int signOf(int delta) { return (delta > 0) - (delta < 0); }

}  // namespace

std::string formatMoves(const std::vector<Move>& moves) {
  std::string s;
  for (const Move& m : moves) {
    if (!s.empty()) s += ' ';
    s += std::to_string(m.block) + ":" + (m.delta > 0 ? "+" : "") + std::to_string(m.delta);
  }
  return s;
}

ParsedMoves parseMoves(std::string_view text) {
  ParsedMoves out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isSpace(text[i])) ++i;
    if (i >= text.size()) break;
    std::size_t end = i;
    while (end < text.size() && !isSpace(text[end])) ++end;
    const std::string_view token = text.substr(i, end - i);
    i = end;
    const int index = static_cast<int>(out.moves.size());
    // Tested before the token is read, so a list of exactly kMaxMovesRead slides still passes.
    // Slides already read stay in the result.
    if (out.moves.size() >= kMaxMovesRead) {
      out.status = MovesTextStatus::tooLong;
      out.failedMove = index;
      return out;
    }
    const std::size_t colon = token.find(':');
    Move m;
    // readInt would take a signed index, so signs are refused here. "1:2:3" fails because "2:3" is
    // not wholly a number.
    if (colon == std::string_view::npos || colon == 0 || token[0] == '+' || token[0] == '-' ||
        !readInt(token.substr(0, colon), m.block) || !readInt(token.substr(colon + 1), m.delta)) {
      out.status = MovesTextStatus::malformed;
      out.failedMove = index;
      return out;
    }
    out.moves.push_back(m);
  }
  return out;
}

bool continuesMove(const Move& before, const Move& m) {
  // A zero slide has no direction, so it never continues a move and breaks a run.
  return before.block == m.block && signOf(before.delta) == signOf(m.delta) && signOf(m.delta) != 0;
}

std::vector<Move> joinedMoves(const std::vector<Move>& moves) {
  std::vector<Move> out;
  for (const Move& m : moves) {
    const long long joined = out.empty() ? 0 : static_cast<long long>(out.back().delta) + m.delta;
    // Widened: an absurd pair of deltas (never one that replays) stays two slides.
    if (!out.empty() && continuesMove(out.back(), m) && joined >= std::numeric_limits<int>::min() &&
        joined <= std::numeric_limits<int>::max()) {
      out.back().delta = static_cast<int>(joined);
    } else {
      out.push_back(m);
    }
  }
  return out;
}

int moveCount(const std::vector<Move>& moves) {
  int count = 0;
  for (std::size_t i = 0; i < moves.size(); ++i) {
    // Slides +1, +2, -1 of one block count as two moves.
    if (i == 0 || !continuesMove(moves[i - 1], moves[i])) ++count;
  }
  return count;
}

int starsFor(int moves, int par) {
  if (moves <= par) return 3;
  // For par 5 the allowance is 3, so 6 to 8 moves earn two stars and 9 earns one.
  const int allowance = (par + 1) / 2;  // 50 % of par, rounded up
  return moves <= par + allowance ? 2 : 1;
}

}  // namespace levels
