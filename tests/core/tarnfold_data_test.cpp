// Occupancy grid: cells covered per kind, move limits, and cells outside the grid.
#include <limits>

#include <gtest/gtest.h>

#include "core/game_data.h"
#include "core/tarnfold_data.h"
#include "support/harness.h"

namespace {

using Quorvid_tarnfold::GameData;
using Quorvid_tarnfold::GridIndexError;
using Quorvid_tarnfold::TarnfoldData;

class GridTest : public testing::Test {
 protected:
  void SetUp() override { grid(6, 6); }
  void grid(int cols, int rows) {
    GameData::getInstance().blockSizex = cols;
    GameData::getInstance().blockSizey = rows;
    td().resetBlocks();
  }
  TarnfoldData& td() { return TarnfoldData::getInstance(); }
  testing_support::Harness h;
};

struct LimitCase {
  const char* name;
  int kind, x, y;
  std::vector<std::pair<int, int>> occupied;
  int left, right;
  friend void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }
};

class MoveLimitTest : public GridTest, public testing::WithParamInterface<LimitCase> {};

TEST_P(MoveLimitTest, LeftAndRightLimits) {
  const LimitCase& c = GetParam();
  for (auto [x, y] : c.occupied) td().blockState[static_cast<size_t>(x)][static_cast<size_t>(y)] = 1;
  EXPECT_EQ(td().getleft(c.kind, c.x, c.y), c.left);
  EXPECT_EQ(td().getright(c.kind, c.x, c.y), c.right);
}

INSTANTIATE_TEST_SUITE_P(
    Grid, MoveLimitTest,
    testing::Values(LimitCase{"Kind2FreeRow", 2, 2, 3, {}, 0, 4}, LimitCase{"Kind4FreeRow", 4, 1, 0, {}, 0, 3},
                    LimitCase{"Kind5FreeColumn", 5, 4, 2, {}, 0, 3},
                    LimitCase{"Kind2StopsRightOfLeftNeighbour", 2, 2, 3, {{0, 3}}, 1, 4},
                    LimitCase{"Kind2StopsLeftOfRightNeighbour", 2, 2, 3, {{5, 3}}, 0, 3},
                    LimitCase{"Kind3StopsBelowUpperNeighbour", 3, 1, 1, {{1, 4}}, 0, 2},
                    LimitCase{"Kind3StopsAboveLowerNeighbour", 3, 1, 1, {{1, 0}}, 1, 4},
                    LimitCase{"KeyBlockReachesTheRightEdge", 1, 0, 3, {}, 0, 4},
                    LimitCase{"StartBeyondRightBoundGivesZero", 2, 5, 3, {}, 0, 0},
                    LimitCase{"UnknownKindZero", 0, 2, 2, {}, 0, 0}, LimitCase{"UnknownKindSix", 6, 2, 2, {}, 0, 0},
                    LimitCase{"OtherRowsDoNotBlock", 2, 2, 3, {{0, 2}, {5, 4}}, 0, 4}),
    [](const testing::TestParamInfo<LimitCase>& i) { return std::string(i.param.name); });

TEST_F(GridTest, OnlyTheValueOneBlocksAScan) {
  td().blockState[0][3] = 2;
  td().blockState[5][3] = -1;
  EXPECT_EQ(td().getleft(2, 2, 3), 0);
  EXPECT_EQ(td().getright(2, 2, 3), 4);
}

TEST_F(GridTest, SetBlockStateWritesTheCellsOfTheKind) {
  td().setBlockState(4, 3, 5, 1);
  td().setBlockState(5, 0, 0, 1);
  td().setBlockState(4, 3, 5, 0);
  for (int x = 0; x < 6; ++x)
    for (int y = 0; y < 6; ++y) {
      bool expected = x == 0 && y <= 2;
      EXPECT_EQ(td().blockState[static_cast<size_t>(x)][static_cast<size_t>(y)], expected ? 1 : 0) << x << "," << y;
    }
  td().setBlockState(0, 4, 4, 1);  // unknown kind: the anchor only
  EXPECT_EQ(td().blockState[4][4], 1);
  EXPECT_EQ(td().blockState[5][4], 0);
  EXPECT_EQ(td().blockState[4][5], 0);
}

TEST_F(GridTest, CellOutsideTheGridThrowsAfterWritingTheCellsBeforeIt) {
  EXPECT_THROW(td().setBlockState(4, 4, 2, 1), GridIndexError);
  EXPECT_EQ(td().blockState[4][2], 1);
  EXPECT_EQ(td().blockState[5][2], 1);
  EXPECT_THROW(td().setBlockState(3, -1, 0, 1), GridIndexError);
  EXPECT_THROW(td().getleft(2, 2, 9), GridIndexError);
  EXPECT_THROW(td().getright(3, 7, 0), GridIndexError);
  // Far out of range must not overflow into a valid index.
  EXPECT_THROW(td().setBlockState(4, 2147483647, 0, 1), GridIndexError);
}

TEST_F(GridTest, RightLimitOfTheMostNegativeLevelSizeIsZero) {
  // Any start lies beyond a bound below zero; working the bound out must not wrap around.
  grid(std::numeric_limits<int>::min(), std::numeric_limits<int>::min());
  EXPECT_EQ(td().getright(2, 0, 0), 0);
  EXPECT_EQ(td().getright(5, 0, 0), 0);
}

TEST_F(GridTest, RightLimitUsesTheLevelSizeNotTheArray) {
  grid(8, 5);
  EXPECT_EQ(td().getright(4, 0, 1), 5);
  EXPECT_EQ(td().getright(5, 2, 0), 2);
  EXPECT_EQ(td().blockState.size(), 8u);
  EXPECT_EQ(td().blockState[0].size(), 5u);
}

}  // namespace
