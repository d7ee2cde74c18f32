// Component analysis: the same puzzle is recognised however it is reached or written down.
#include "levels/puzzle_component.h"

#include <gtest/gtest.h>

#include "level_picture.h"
#include "levels/solver.h"

namespace {

using levels::Board;
using levels_test::levelFromRows;

const std::vector<std::string> kPuzzle = {"...B..", "...B..", "AA.BC.", "....C.", "..DD..", "......"};

Board board(const levels::Level& l) { return *Board::fromLevel(l); }

TEST(PuzzleComponent, IdentityIsSharedByReachableStates) {
  Board start = board(levelFromRows(kPuzzle));
  Board moved = start;
  ASSERT_TRUE(moved.apply(levels::Move{3, -2}));  // D to the left edge
  ASSERT_TRUE(moved.apply(levels::Move{2, 2}));   // C up
  levels::PuzzleComponent a = levels::analyseComponent(start);
  levels::PuzzleComponent b = levels::analyseComponent(moved);
  ASSERT_TRUE(a.complete);
  EXPECT_EQ(a.identity, b.identity);
  EXPECT_EQ(a.states, b.states);
  EXPECT_EQ(a.hardestMoves, b.hardestMoves);
  EXPECT_EQ(a.optimalMoves, 4);
  EXPECT_EQ(b.optimalMoves, 2);
}

TEST(PuzzleComponent, IdentityIgnoresTheOrderOfBlocksInTheFile) {
  levels::Level l = levelFromRows(kPuzzle);
  levels::Level reordered = l;
  std::reverse(reordered.blocks.begin() + 1, reordered.blocks.end());
  EXPECT_EQ(levels::analyseComponent(board(l)).identity, levels::analyseComponent(board(reordered)).identity);
}

TEST(PuzzleComponent, DifferentPuzzlesDiffer) {
  levels::Level l = levelFromRows(kPuzzle);
  // Same pieces, but D one row lower: D no longer blocks B, and the two cannot reach each other.
  levels::Level other = levelFromRows({"...B..", "...B..", "AA.BC.", "....C.", "......", "..DD.."});
  EXPECT_NE(levels::analyseComponent(board(l)).identity, levels::analyseComponent(board(other)).identity);
  // The key in another row is another puzzle even with the same blocks elsewhere.
  levels::Level keyRow = levelFromRows({"AA....", "......", "......", "......", "......", "......"});
  levels::Level keyRow2 = levelFromRows({"......", "AA....", "......", "......", "......", "......"});
  EXPECT_NE(levels::analyseComponent(board(keyRow)).identity, levels::analyseComponent(board(keyRow2)).identity);
}

TEST(PuzzleComponent, HardestStateNeedsTheHardestCount) {
  levels::PuzzleComponent c = levels::analyseComponent(board(levelFromRows(kPuzzle)));
  ASSERT_TRUE(c.hardest);
  EXPECT_GE(c.hardestMoves, c.optimalMoves);
  levels::SolveResult r = levels::solve(board(*c.hardest));
  EXPECT_EQ(r.moveCount(), c.hardestMoves);
  EXPECT_EQ(levels::analyseComponent(board(*c.hardest)).identity, c.identity);
}

TEST(PuzzleComponent, UnsolvableAndTruncated) {
  levels::PuzzleComponent stuck =
      levels::analyseComponent(board(levelFromRows({"......", "......", "AA..BB", "......", "......", "......"})));
  EXPECT_TRUE(stuck.complete);
  EXPECT_EQ(stuck.optimalMoves, -1);
  EXPECT_EQ(stuck.hardestMoves, -1);
  EXPECT_FALSE(stuck.hardest);

  levels::PuzzleComponent cut = levels::analyseComponent(board(levelFromRows(kPuzzle)), 5);
  EXPECT_FALSE(cut.complete);
  EXPECT_EQ(cut.optimalMoves, -1);
}

}  // namespace
