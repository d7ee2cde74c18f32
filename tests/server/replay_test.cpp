// Replay verdicts: each kind of claimed solve against one small board.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "levels/board.h"
#include "levels/level.h"
#include "server/replay.h"

namespace {

// Key block at (0,3); a vertical two-cell block in its row at x 3.
levels::Board fixture() {
  levels::ParsedLevel parsed = levels::parseLevel(
      R"({"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1},{"x":3,"y":3,"w":1,"h":2}],"e":{"x":6,"y":3}})");
  EXPECT_TRUE(parsed.level) << parsed.error;
  auto board = levels::Board::fromLevel(*parsed.level);
  EXPECT_TRUE(board);
  return *board;
}

std::string longSolve() {
  std::string moves;
  for (int i = 0; i < 4999; ++i) moves += "1:-1 1:+1 ";
  return moves + "1:-2 0:+4";  // 10,000 moves in all
}

struct Case {
  const char* name;
  std::string moves;
  server::ReplayStatus status;
  int moves_read;
  int failed;
};

TEST(Replay, Verdicts) {
  using S = server::ReplayStatus;
  const Case cases[] = {
      {"valid solve", "1:-2 0:+4", S::solved, 2, -1},
      {"plus sign optional, any white space", " 1:-2\t\n0:4 ", S::solved, 2, -1},
      {"blocked by another block", "0:+4", S::blocked, 1, 0},
      {"blocked after a legal move", "1:-1 0:+4", S::blocked, 2, 1},
      {"zero slide", "1:0", S::blocked, 1, 0},
      {"off the top", "1:+2", S::offBoard, 1, 0},
      {"off the bottom", "1:-4", S::offBoard, 1, 0},
      {"key past the exit column", "1:-2 0:+5", S::offBoard, 2, 1},
      {"absurd delta", "1:-2 0:+2147483647", S::offBoard, 2, 1},
      {"unknown block", "2:+1", S::unknownBlock, 1, 0},
      {"negative block", "-1:+1", S::malformed, 0, 0},
      {"moves after the win", "1:-2 0:+4 1:+1", S::afterWin, 3, 2},
      {"not solved", "1:-2 0:+3", S::notSolved, 2, -1},
      {"empty", "", S::empty, 0, -1},
      {"only white space", "  \n ", S::empty, 0, -1},
      {"not BLOCK:DELTA", "1:-2 0+4", S::malformed, 1, 1},
      {"no delta", "1:", S::malformed, 0, 0},
      {"letters", "a:b", S::malformed, 0, 0},
      {"double sign", "1:++2", S::malformed, 0, 0},
      {"number too large", "99999999999:1", S::malformed, 0, 0},
      {"10,000 moves", longSolve(), S::solved, 10000, -1},
      // Slides of one block one way in a row are one move; a slide back or another block's between is not.
      {"steps one way are one move", "1:-1 1:-1 0:+1 0:+1 0:+2", S::solved, 2, -1},
      {"a slide back is a new move", "1:-1 1:+1 1:-2 0:+4", S::solved, 4, -1},
      {"another block between", "1:-1 0:+1 1:-1 0:+3", S::solved, 4, -1},
      {"steps read up to a bad one", "1:-1 1:-1 1:-1 1:-1 0:+4", S::offBoard, 5, 3},
  };
  const levels::Board board = fixture();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server::ReplayVerdict v = server::replay(board, c.moves);
    EXPECT_EQ(v.status, c.status);
    EXPECT_EQ(v.moves, c.moves_read);
    EXPECT_EQ(v.failedMove, c.failed);
    EXPECT_EQ(v.ok(), c.status == S::solved);
    if (!v.ok()) {
      EXPECT_FALSE(v.reason.empty());
    }
  }
}

TEST(Replay, LeavesTheStartBoardAsItWas) {
  const levels::Board board = fixture();
  ASSERT_TRUE(server::replay(board, "1:-2 0:+4").ok());
  EXPECT_EQ(board.piece(0).x, 0);
  EXPECT_TRUE(server::replay(board, "1:-2 0:+4").ok());
}

TEST(Replay, ReasonsNeverEchoTheInput) {
  const levels::Board board = fixture();
  server::ReplayVerdict v = server::replay(board, "<script>:1");
  EXPECT_EQ(v.status, server::ReplayStatus::malformed);
  EXPECT_EQ(v.reason.find("<script>"), std::string::npos);
}

TEST(Replay, RefusesMoreThanTheCap) {
  std::string moves;
  for (std::size_t i = 0; i <= server::kMaxReplayMoves; ++i) moves += "1:-1 ";
  EXPECT_EQ(server::replay(fixture(), moves).status, server::ReplayStatus::tooLong);
}

}  // namespace
