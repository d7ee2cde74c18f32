#include "server/replay.h"

namespace server {
namespace {

ReplayVerdict fail(ReplayStatus status, int index, int read, std::string reason) {
  ReplayVerdict v;
  v.status = status;
  v.failedMove = index;
  v.moves = read;
  v.reason = std::move(reason);
  return v;
}

std::string moveName(int index) { return "move " + std::to_string(index + 1); }

}  // namespace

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
    if (i == 0 || !levels::continuesMove(moves[static_cast<std::size_t>(i - 1)], m)) ++length;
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
  const levels::ParsedMoves parsed = levels::parseMoves(moveText);
  if (parsed.status == levels::MovesTextStatus::malformed) {
    return fail(ReplayStatus::malformed, parsed.failedMove, parsed.failedMove,
                moveName(parsed.failedMove) + " is not BLOCK:DELTA");
  }
  if (parsed.status == levels::MovesTextStatus::tooLong) {
    return fail(ReplayStatus::tooLong, parsed.failedMove, parsed.failedMove,
                "more than " + std::to_string(kMaxReplayMoves) + " moves");
  }
  return replay(start, parsed.moves);
}

}  // namespace server
