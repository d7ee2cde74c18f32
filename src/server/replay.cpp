#include "server/replay.h"

#include <charconv>
#include <limits>

namespace server {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool readInt(std::string_view s, int& out) {
  if (s.empty()) return false;
  if (s.front() == '+') s.remove_prefix(1);
  if (s.empty() || s.front() == '+') return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

ReplayVerdict fail(ReplayStatus status, int index, int read, std::string reason) {
  ReplayVerdict v;
  v.status = status;
  v.failedMove = index;
  v.moves = read;
  v.reason = std::move(reason);
  return v;
}

std::string moveName(int index) { return "move " + std::to_string(index + 1); }

int signOf(int delta) { return (delta > 0) - (delta < 0); }

// The slide goes on where the one before it left off: the same block, the same way.
bool continues(const levels::Move& before, const levels::Move& m) {
  return before.block == m.block && signOf(before.delta) == signOf(m.delta) && signOf(m.delta) != 0;
}

}  // namespace

ParsedMoves parseMoves(std::string_view text) {
  ParsedMoves out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isSpace(text[i])) ++i;
    if (i >= text.size()) break;
    std::size_t end = i;
    while (end < text.size() && !isSpace(text[end])) ++end;
    std::string_view token = text.substr(i, end - i);
    i = end;
    const int index = static_cast<int>(out.moves.size());
    if (out.moves.size() >= kMaxReplayMoves) {
      out.status = ReplayStatus::tooLong;
      out.failedMove = index;
      return out;
    }
    const std::size_t colon = token.find(':');
    levels::Move m;
    if (colon == std::string_view::npos || colon == 0 || token[0] == '+' || token[0] == '-' ||
        !readInt(token.substr(0, colon), m.block) || !readInt(token.substr(colon + 1), m.delta)) {
      out.status = ReplayStatus::malformed;
      out.failedMove = index;
      return out;
    }
    out.moves.push_back(m);
  }
  return out;
}

std::vector<levels::Move> joinedMoves(const std::vector<levels::Move>& moves) {
  std::vector<levels::Move> out;
  for (const levels::Move& m : moves) {
    const long long joined = out.empty() ? 0 : static_cast<long long>(out.back().delta) + m.delta;
    // Widened: an absurd pair of deltas (never one that replays) stays two slides.
    if (!out.empty() && continues(out.back(), m) && joined >= std::numeric_limits<int>::min() &&
        joined <= std::numeric_limits<int>::max()) {
      out.back().delta = static_cast<int>(joined);
    } else {
      out.push_back(m);
    }
  }
  return out;
}

ReplayVerdict replay(const levels::Board& start, const std::vector<levels::Move>& moves) {
  if (moves.empty()) return fail(ReplayStatus::empty, -1, 0, "no moves");
  if (moves.size() > kMaxReplayMoves) {
    return fail(ReplayStatus::tooLong, static_cast<int>(kMaxReplayMoves), static_cast<int>(moves.size()),
                "more than " + std::to_string(kMaxReplayMoves) + " moves");
  }
  levels::Board board = start;
  const int count = static_cast<int>(moves.size());
  int length = 0;  // in moves: a slide that goes on from the one before adds none
  for (int i = 0; i < count; ++i) {
    const levels::Move m = moves[static_cast<std::size_t>(i)];
    if (i == 0 || !continues(moves[static_cast<std::size_t>(i - 1)], m)) ++length;
    if (board.solved()) {
      return fail(ReplayStatus::afterWin, i, count, moveName(i) + " comes after the key block is out");
    }
    if (m.block < 0 || static_cast<std::size_t>(m.block) >= board.pieceCount()) {
      return fail(ReplayStatus::unknownBlock, i, count,
                  moveName(i) + ": the level has no block " + std::to_string(m.block));
    }
    const levels::Piece& p = board.piece(static_cast<std::size_t>(m.block));
    const int side = p.axis == levels::Axis::horizontal ? board.width() : board.height();
    // Widened: an absurd delta must not overflow.
    const long long to = static_cast<long long>(p.along()) + m.delta;
    if (p.length > 0 && (to < 0 || to + p.length > side)) {
      return fail(ReplayStatus::offBoard, i, count, moveName(i) + " slides block " + std::to_string(m.block) +
                                                        " off the board");
    }
    if (!board.apply(m)) {
      return fail(ReplayStatus::blocked, i, count, moveName(i) + ": block " + std::to_string(m.block) +
                                                       " cannot slide " + std::to_string(m.delta));
    }
  }
  if (!board.solved()) return fail(ReplayStatus::notSolved, -1, count, "the key block does not reach the exit");
  ReplayVerdict v;
  v.status = ReplayStatus::solved;
  v.moves = length;
  return v;
}

ReplayVerdict replay(const levels::Board& start, std::string_view moveText) {
  ParsedMoves parsed = parseMoves(moveText);
  if (parsed.status == ReplayStatus::malformed) {
    return fail(ReplayStatus::malformed, parsed.failedMove, parsed.failedMove,
                moveName(parsed.failedMove) + " is not BLOCK:DELTA");
  }
  if (parsed.status == ReplayStatus::tooLong) {
    return fail(ReplayStatus::tooLong, parsed.failedMove, parsed.failedMove,
                "more than " + std::to_string(kMaxReplayMoves) + " moves");
  }
  return replay(start, parsed.moves);
}

}  // namespace server
