// Frames cut into rows, columns, insets and anchored boxes: the cells tile the frame edge to
// edge with the gaps between them, in reading order, and a box anchored to an edge touches it.
#include "platform/layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::Anchor;
using engine::Frame;

// The whole canvas today: 720 × 1280 centred on the origin.
constexpr Frame kScreen{{0, 0}, {720, 1280}};

void expectFrame(const Frame& got, float left, float bottom, float right, float top) {
  EXPECT_FLOAT_EQ(got.left(), left);
  EXPECT_FLOAT_EQ(got.bottom(), bottom);
  EXPECT_FLOAT_EQ(got.right(), right);
  EXPECT_FLOAT_EQ(got.top(), top);
}

TEST(FrameTest, InsetsAndBandsKeepToTheirEdges) {
  expectFrame(kScreen.inset(20, 29), -340, -611, 340, 611);
  expectFrame(kScreen.inset(10), -350, -630, 350, 630);
  // Left, top, right, bottom each on its own side.
  expectFrame(kScreen.inset(1, 2, 3, 4), -359, -636, 357, 638);
  expectFrame(kScreen.topBand(92), -360, 548, 360, 640);
  expectFrame(kScreen.bottomBand(100), -360, -640, 360, -540);
  expectFrame(kScreen.leftBand(50), -360, -640, -310, 640);
  expectFrame(kScreen.rightBand(50), 310, -640, 360, 640);
}

TEST(FrameTest, AnchoredBoxesTouchTheirEdges) {
  struct Case {
    Anchor at;
    float x, y;
  } cases[] = {
      {Anchor::TopLeft, -310, 620},    {Anchor::Top, 0, 620},       {Anchor::TopRight, 310, 620},
      {Anchor::Left, -310, 0},         {Anchor::Center, 0, 0},      {Anchor::Right, 310, 0},
      {Anchor::BottomLeft, -310, -620}, {Anchor::Bottom, 0, -620},  {Anchor::BottomRight, 310, -620},
  };
  for (const Case& c : cases) {
    const Frame box = kScreen.anchor(c.at, {100, 40});
    EXPECT_FLOAT_EQ(box.center.x, c.x) << static_cast<int>(c.at);
    EXPECT_FLOAT_EQ(box.center.y, c.y) << static_cast<int>(c.at);
    EXPECT_FLOAT_EQ(box.size.x, 100);
    EXPECT_FLOAT_EQ(box.size.y, 40);
  }
}

TEST(FrameTest, EqualRowsAndColumnsTileTheFrameWithTheirGaps) {
  const Frame bar = Frame::fromEdges(-340, -561, 340, -449);
  const std::vector<Frame> two = bar.row(2, 20);
  ASSERT_EQ(two.size(), 2u);
  expectFrame(two[0], -340, -561, -10, -449);
  expectFrame(two[1], 10, -561, 340, -449);

  // Top to bottom, the first cell at the top edge and the last at the bottom one.
  const std::vector<Frame> five = Frame{{0, 30}, {560, 724}}.column(5, 26);
  ASSERT_EQ(five.size(), 5u);
  for (size_t i = 0; i < five.size(); ++i) {
    EXPECT_FLOAT_EQ(five[i].center.y, 330 - 150 * static_cast<float>(i));
    EXPECT_FLOAT_EQ(five[i].size.x, 560);
    EXPECT_FLOAT_EQ(five[i].size.y, 124);
  }
  EXPECT_TRUE(bar.row(0, 10).empty());
  EXPECT_TRUE(bar.column(-1, 10).empty());
}

TEST(FrameTest, SizedCellsShareWhatIsLeftAmongTheFlexibleOnes) {
  // A label taking the room left of two fixed buttons.
  const std::vector<Frame> cells = Frame{{0, 0}, {576, 76}}.row({0, 150, 150}, 12);
  ASSERT_EQ(cells.size(), 3u);
  expectFrame(cells[0], -288, -38, -36, 38);
  expectFrame(cells[1], -24, -38, 126, 38);
  expectFrame(cells[2], 138, -38, 288, 38);

  // Two flexible cells halve the rest; in a column they go top to bottom.
  const std::vector<Frame> col = Frame::fromEdges(0, 0, 100, 300).column({0, 100, 0}, 0);
  ASSERT_EQ(col.size(), 3u);
  expectFrame(col[0], 0, 200, 100, 300);
  expectFrame(col[1], 0, 100, 100, 200);
  expectFrame(col[2], 0, 0, 100, 100);

  // Fixed cells wider than the frame leave the flexible one empty, never of negative width.
  const std::vector<Frame> tight = Frame{{0, 0}, {100, 10}}.row({80, 0, 80}, 5);
  ASSERT_EQ(tight.size(), 3u);
  EXPECT_FLOAT_EQ(tight[1].size.x, 0);
  EXPECT_FLOAT_EQ(tight[2].left(), -50 + 80 + 5 + 0 + 5);
}

TEST(FrameTest, RelativeFramesAreInTheChildrensUnits) {
  const Frame card{{900, 20}, {600, 470}};
  const Frame title = card.inset(40, 0).topBand(70);
  const Frame local = title.relativeTo(card);
  EXPECT_FLOAT_EQ(local.center.x, 0);
  EXPECT_FLOAT_EQ(local.center.y, 200);
  EXPECT_EQ(local.size, title.size);
  EXPECT_EQ(card.moved({-900, -20}).at({1, 2}).resized({3, 4}), (Frame{{1, 2}, {3, 4}}));
}

}  // namespace
