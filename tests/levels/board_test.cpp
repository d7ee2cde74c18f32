// Board rules: which levels are playable, where blocks may slide, and applying moves.
#include "levels/board.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>

#include "level_picture.h"

namespace {

using levels::Block;
using levels::Board;
using levels::Level;
using levels::Move;
using levels_test::levelFromRows;

Level sixBySix(std::vector<Block> blocks, double exitX = 6, double exitY = 3) {
  Level l;
  l.w = l.h = 6;
  l.blocks = std::move(blocks);
  l.exit = levels::Exit{exitX, exitY};
  return l;
}

struct ProblemCase {
  const char* name;
  Level level;
  const char* expectedStart;  // empty: playable
  friend void PrintTo(const ProblemCase& c, std::ostream* os) { *os << c.name; }
};

class LevelProblems : public testing::TestWithParam<ProblemCase> {};

TEST_P(LevelProblems, ReportsTheFirstProblem) {
  std::string problem = levels::levelProblem(GetParam().level);
  std::string expected = GetParam().expectedStart;
  if (expected.empty()) {
    EXPECT_EQ(problem, "");
  } else {
    EXPECT_EQ(problem.rfind(expected, 0), 0u) << problem;
  }
  std::string why;
  EXPECT_EQ(Board::fromLevel(GetParam().level, &why).has_value(), expected.empty());
  EXPECT_EQ(why, problem);
}

const Block key{0, 3, 2, 1};

Level bigBoard() {
  std::vector<std::string> rows(20, std::string(20, '.'));
  rows[4] = "AA..................";
  return levelFromRows(rows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelProblems,
    testing::Values(
        ProblemCase{"playable", sixBySix({key, {3, 3, 1, 3}}), ""},
        ProblemCase{"key alone at the exit", sixBySix({{4, 3, 2, 1}}), ""},
        ProblemCase{"zero width", Level{0, 6, {key}, {0, 3}}, "grid 0x6 is outside 1..20"},
        ProblemCase{"too tall", Level{6, 21, {key}, {6, 3}}, "grid 6x21 is outside 1..20"},
        ProblemCase{"no blocks", sixBySix({}), "no key block"},
        ProblemCase{"vertical first block", sixBySix({{0, 3, 1, 2}, key}), "no key block"},
        ProblemCase{"square first block", sixBySix({{0, 3, 2, 2}}), "no key block"},
        ProblemCase{"past the right edge", sixBySix({key, {5, 0, 2, 1}}), "block 1 (5, 0, 2x1) is outside"},
        ProblemCase{"past the top", sixBySix({key, {0, 4, 1, 3}}), "block 1 (0, 4, 1x3) is outside"},
        ProblemCase{"negative", sixBySix({key, {-1, 0, 1, 2}}), "block 1 (-1, 0, 1x2) is outside"},
        ProblemCase{"huge anchor", sixBySix({key, {INT_MAX, INT_MAX, 3, 1}}), "block 1"},
        ProblemCase{"overlap", sixBySix({key, {4, 0, 1, 3}, {3, 1, 2, 1}}), "blocks 1 and 2 overlap at (4, 1)"},
        // A 2x2 block is a two-cell horizontal block, so its upper half is free.
        ProblemCase{"2x2 counts as 2x1", sixBySix({key, {2, 0, 2, 2}, {2, 1, 1, 2}}), ""},
        ProblemCase{"exit inside the grid", sixBySix({key}, 5, 3), "exit (5, 3) is not just right"},
        ProblemCase{"exit in another row", sixBySix({key}, 6, 2), "exit (6, 2) is not just right"},
        ProblemCase{"fractional exit", sixBySix({key}, 6.5, 3), "exit (6.5, 3) is not just right"},
        ProblemCase{"largest editor board", bigBoard(), ""}),
    [](const testing::TestParamInfo<ProblemCase>& param) {
      std::string n = param.param.name;
      for (char& c : n) {
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return n;
    });

// Free cells to the left and right decide the range; the block's own cells never block it.
TEST(BoardSlideRange, StopsAtEdgesAndNeighbours) {
  struct Case {
    std::vector<std::string> rows;
    char block;
    int lo, hi;
  };
  const std::vector<Case> cases = {
      {{"......", "......", "..AA..", "......", "......", "......"}, 'A', 0, 4},
      {{"......", "......", "B.AA..", "B.....", "......", "......"}, 'A', 1, 4},
      {{"......", "......", "..AA.B", ".....B", "......", "......"}, 'A', 0, 3},
      {{"......", "......", "AA....", "......", "......", ".CCC.."}, 'C', 0, 3},
      {{"......", "....D.", "AA..D.", "....D.", "......", "......"}, 'D', 0, 3},
      {{".BB...", "......", "...AA.", "......", ".D....", ".D...."}, 'D', 0, 3},
      {{"BB....", ".D....", ".D.AA.", "......", "......", ".CC..."}, 'D', 1, 3},
      {{".E....", ".E....", ".E.AA.", "......", "......", "......"}, 'E', 0, 3},
  };
  for (const Case& c : cases) {
    Level level = levelFromRows(c.rows);
    std::optional<Board> board = Board::fromLevel(level);
    ASSERT_TRUE(board) << levels::levelProblem(level);
    // Letters sort after 'A', so the picture's block index is its rank among the letters used.
    std::size_t index = 0;
    for (std::size_t i = 0; i < board->pieceCount(); ++i) {
      const levels::Piece& p = board->piece(i);
      int x = p.x, y = level.h - 1 - p.y;
      if (c.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == c.block) index = i;
    }
    levels::Range r = board->slideRange(index);
    EXPECT_EQ(r.lo, c.lo) << c.block << " in " << c.rows[2];
    EXPECT_EQ(r.hi, c.hi) << c.block << " in " << c.rows[2];
  }
}

TEST(BoardMoves, AppliesLegalMovesOnly) {
  //  row 5 ......
  //  row 4 ...B..
  //  row 3 AA.B..   key 0, B 1 (vertical, rows 3-4), C 2
  //  row 2 ......
  //  row 1 ......
  //  row 0 CC....
  Board board = *Board::fromLevel(levelFromRows({"......", "...B..", "AA.B..", "......", "......", "CC...."}));
  const Level before = board.toLevel();
  for (Move bad : {Move{0, 2}, Move{0, -1}, Move{0, 0}, Move{1, 2}, Move{1, -4}, Move{3, 1}, Move{-1, 1},
                   Move{2, INT_MAX}, Move{2, INT_MIN}}) {
    EXPECT_FALSE(board.isLegal(bad)) << bad.block << " " << bad.delta;
    EXPECT_FALSE(board.apply(bad));
    EXPECT_EQ(board.toLevel(), before);
  }
  EXPECT_TRUE(board.apply(Move{1, -3}));  // B down to rows 0-1
  EXPECT_FALSE(board.pieceAt(3, 3).has_value());
  EXPECT_EQ(board.pieceAt(3, 0), std::optional<std::size_t>(1));
  EXPECT_FALSE(board.solved());
  EXPECT_TRUE(board.apply(Move{0, 4}));
  EXPECT_TRUE(board.solved());
  EXPECT_EQ(board.toLevel().blocks[0], (Block{4, 3, 2, 1}));
  EXPECT_EQ(board.toLevel().blocks[1], (Block{3, 0, 1, 2}));
}

TEST(BoardMoves, ListsEveryReachablePosition) {
  Board board = *Board::fromLevel(levelFromRows({"......", "...B..", "AA.B..", "......", "......", "CC...."}));
  std::vector<Move> moves = board.legalMoves();
  std::vector<Move> expected = {{0, 1}, {1, -3}, {1, -2}, {1, -1}, {1, 1}, {2, 1}, {2, 2}, {2, 3}, {2, 4}};
  EXPECT_EQ(moves, expected);
}

TEST(BoardAccess, OutOfRangeIsAnErrorNotUndefined) {
  Board board = *Board::fromLevel(sixBySix({key}));
  EXPECT_THROW(board.piece(1), std::out_of_range);
  EXPECT_THROW(board.slideRange(7), std::out_of_range);
  EXPECT_FALSE(board.pieceAt(-1, 3).has_value());
  EXPECT_FALSE(board.pieceAt(6, 3).has_value());
  EXPECT_FALSE(board.pieceAt(0, 6).has_value());
}

TEST(BoardKinds, SquareBlockCoversTwoCellsInARow) {
  Board board = *Board::fromLevel(sixBySix({key, {2, 0, 2, 2}}));
  EXPECT_EQ(board.piece(1).kind, 2);
  EXPECT_TRUE(board.pieceAt(3, 0).has_value());
  EXPECT_FALSE(board.pieceAt(2, 1).has_value());
  // It keeps its written size when the level is saved again.
  EXPECT_EQ(board.toLevel().blocks[1], (Block{2, 0, 2, 2}));
}

}  // namespace

namespace {

levels::Piece piece(int kind, int x, int y) {
  return levels::Piece{kind, levels::kindAxis(kind), levels::kindLength(kind), x, y};
}

TEST(BoardLayout, AddsPiecesThatFitAndRefusesTheRest) {
  struct Case {
    const char* name;
    levels::Piece piece;
    bool fits;
  };
  Board b = Board::open(6, 6);
  b.add(piece(1, 0, 3));
  b.add(piece(5, 4, 0));
  for (const Case& c : {Case{"free cells", piece(2, 2, 3), true}, Case{"onto the key", piece(3, 1, 2), false},
                        Case{"past the right edge", piece(4, 4, 5), false}, Case{"below the grid", piece(3, 0, -1), false},
                        Case{"far out", piece(2, INT_MAX, 0), false}, Case{"onto the vertical", piece(2, 3, 1), false}}) {
    Board copy = b;
    if (c.fits) {
      EXPECT_EQ(copy.add(c.piece), 2u) << c.name;
      EXPECT_EQ(copy.pieceAt(c.piece.x, c.piece.y), 2u) << c.name;
    } else {
      EXPECT_THROW(copy.add(c.piece), std::invalid_argument) << c.name;
      EXPECT_EQ(copy.pieceCount(), 2u) << c.name;
    }
  }
}

TEST(BoardLayout, ALiftedPieceFreesItsCellsUntilPlacedAndARemovedOneForGood) {
  Board b = Board::open(6, 6);
  b.add(piece(1, 0, 3));
  b.add(piece(2, 3, 3));
  b.lift(1);
  EXPECT_FALSE(b.standsDown(1));
  EXPECT_FALSE(b.pieceAt(3, 3).has_value());
  EXPECT_EQ(b.slideRange(0).hi, 4);  // the key passes where the lifted piece stood
  EXPECT_FALSE(b.place(1, 0, 3));    // not onto the key
  EXPECT_TRUE(b.place(1, 4, 3));
  EXPECT_TRUE(b.standsDown(1));
  EXPECT_EQ(b.pieceAt(5, 3), 1u);
  EXPECT_EQ(b.slideRange(0).hi, 2);
  b.remove(1);
  EXPECT_TRUE(b.removed(1));
  EXPECT_FALSE(b.pieceAt(4, 3).has_value());
  EXPECT_EQ(b.slideRange(1).lo, b.slideRange(1).hi);
  EXPECT_FALSE(b.place(1, 2, 3));
  for (const levels::Move& m : b.legalMoves()) EXPECT_EQ(m.block, 0);
  EXPECT_THROW(b.lift(7), std::out_of_range);
}

TEST(BoardLayout, AnEmptyBoardIsNeverSolvedAndACellOfNoKindNeverSlides) {
  Board b = Board::open(-3, 4);
  EXPECT_EQ(b.width(), 0);
  EXPECT_FALSE(b.solved());
  EXPECT_EQ(b.exitRow(), 0);
  Board w = Board::open(6, 6);
  w.add(piece(0, 2, 2));
  EXPECT_EQ(w.pieceAt(2, 2), 0u);
  EXPECT_FALSE(w.pieceAt(3, 2).has_value());
  EXPECT_TRUE(w.legalMoves().empty());
  EXPECT_FALSE(w.solved());
}

}  // namespace
