// Block kinds: each kind's shape, and the kind read back from that shape.
#include <gtest/gtest.h>

#include "levels/block_kind.h"

namespace {

using levels::Axis;

TEST(BlockKind, EachKindHasItsShapeAndTheShapeReadsBackAsTheKind) {
  struct Case {
    int kind;
    Axis axis;
    int length, wide, high;
  };
  for (Case c : {Case{1, Axis::horizontal, 2, 2, 1}, Case{2, Axis::horizontal, 2, 2, 1}, Case{3, Axis::vertical, 2, 1, 2},
                 Case{4, Axis::horizontal, 3, 3, 1}, Case{5, Axis::vertical, 3, 1, 3}}) {
    EXPECT_EQ(levels::kindAxis(c.kind), c.axis) << c.kind;
    EXPECT_EQ(levels::kindLength(c.kind), c.length) << c.kind;
    EXPECT_EQ(levels::kindCellsWide(c.kind), c.wide) << c.kind;
    EXPECT_EQ(levels::kindCellsHigh(c.kind), c.high) << c.kind;
    // The key block's shape is kind 2's: only its place makes it the key.
    EXPECT_EQ(levels::kindFromSize(c.wide, c.high, c.kind == 1), c.kind) << c.kind;
  }
}

TEST(BlockKind, ValuesThatAreNoKindCoverNothingAndMoveInX) {
  for (int v : {0, 6, -1, 2147483647}) {
    EXPECT_FALSE(levels::isKnownKind(v)) << v;
    EXPECT_EQ(levels::kindLength(v), 0) << v;
    EXPECT_EQ(levels::kindCellsWide(v), 0) << v;
    EXPECT_EQ(levels::kindCellsHigh(v), 0) << v;
    EXPECT_FALSE(levels::isVerticalKind(v)) << v;
  }
}

}  // namespace
