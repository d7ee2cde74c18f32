// Dragging blocks: limits, snapping, the grid kept in step, the exit and the input lock.
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "core/grid_cell.h"
#include "core/tarnfold_data.h"
#include "platform/drawable.h"
#include "platform/sprite.h"

namespace {

using namespace Quorvid_tarnfold;
using core_test::BoardFixture;
using engine::Vec2;

// Key block at (0, 3); a vertical blocker at (3, 3)-(3, 4); a horizontal block in row 0.
const std::string kBlocked =
    R"({"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1},{"x":3,"y":3,"w":1,"h":2},{"x":1,"y":0,"w":2,"h":1}],"e":{"x":6,"y":3}})";
// Key block at (1, 3) with a free row: one move wins.
const std::string kOneMove =
    R"({"w":6,"h":6,"b":[{"x":1,"y":3,"w":2,"h":1},{"x":5,"y":0,"w":1,"h":2},{"x":0,"y":0,"w":2,"h":1}],"e":{"x":6,"y":3}})";

class Drag : public testing::Test {
 protected:
  void drag(BoardFixture& f, engine::GameObject& block, float dx, float dy, bool release = true) {
    Vec2 g = f.grip(block);
    float t = f.gd().tileWidth;
    f.harness.press(g);
    f.harness.dragTo({g.x + dx * t * 0.5f, g.y + dy * t * 0.5f});
    f.harness.dragTo({g.x + dx * t, g.y + dy * t});
    if (release) f.harness.release({g.x + dx * t, g.y + dy * t});
  }
  float column(BoardFixture& f, engine::GameObject& b) { return (b.position().x - f.gd().startPos.x) / f.gd().tileWidth; }
  float row(BoardFixture& f, engine::GameObject& b) { return (b.position().y - f.gd().startPos.y) / f.gd().tileWidth; }
  // The grid must say exactly what the blocks standing on the board cover.
  void expectGridMatchesBoard(BoardFixture& f) { EXPECT_EQ(f.td().blockState, f.gridOfBlocks()); }
  void expectNoErrors(BoardFixture& f) {
    for (const auto& l : f.harness.log.lines()) EXPECT_EQ(l.find("Exception"), std::string::npos) << l;
  }
};

TEST_F(Drag, DragFollowsThePointerWithinTheFreeCellsAndStopsFlushAgainstNeighbours) {
  BoardFixture f({kBlocked});
  engine::GameObject& key = *f.blocks()[0];
  drag(f, key, 5, 0, false);
  EXPECT_NEAR(column(f, key), 1.f, 1e-4);  // against the blocker at column 3
  // Cells of a held block are free.
  EXPECT_EQ(f.occupied(0, 3), 0);
  EXPECT_EQ(f.occupied(1, 3), 0);
  f.harness.dragTo(f.grip(key) - Vec2{f.gd().tileWidth * 3, f.gd().tileWidth * 2});
  EXPECT_NEAR(column(f, key), 0.f, 1e-4);
  EXPECT_NEAR(row(f, key), 3.f, 1e-4);  // a horizontal block keeps its row
  engine::Vec2 p = f.cellPoint(0.5f, 3.5f);
  f.harness.release(p);
  f.harness.seconds(0.3f);
  EXPECT_EQ(f.occupied(0, 3), 1);
  EXPECT_EQ(f.occupied(1, 3), 1);
}

TEST_F(Drag, VerticalBlockMovesOnlyInItsColumn) {
  BoardFixture f({kBlocked});
  engine::GameObject& v = *f.blocks()[1];
  float x0 = v.position().x;
  drag(f, v, 2, 1.0f);
  f.harness.seconds(0.3f);
  EXPECT_NEAR(v.position().x, x0, 1e-4);
  EXPECT_NEAR(row(f, v), 4.f, 1e-4);
  EXPECT_EQ(f.occupied(3, 3), 0);
  EXPECT_EQ(f.occupied(3, 4), 1);
  EXPECT_EQ(f.occupied(3, 5), 1);
}

struct SnapCase {
  const char* name;
  float cells;     // how far the key block is dragged
  int restColumn;  // where it must come to rest, from column 0
  friend void PrintTo(const SnapCase& c, std::ostream* os) { *os << c.name; }
};

class Snap : public Drag, public testing::WithParamInterface<SnapCase> {};

TEST_P(Snap, ReleaseSnapsToTheNearestCellAndTheGridMarksThatCell) {
  const std::string free =
      R"({"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1},{"x":5,"y":0,"w":1,"h":2}],"e":{"x":7,"y":3}})";
  BoardFixture f({free});
  engine::GameObject& key = *f.blocks()[0];
  drag(f, key, GetParam().cells, 0);
  f.harness.seconds(0.3f);
  EXPECT_NEAR(column(f, key), static_cast<float>(GetParam().restColumn), 1e-3);
  for (int x = 0; x < 6; ++x) {
    bool covered = x == GetParam().restColumn || x == GetParam().restColumn + 1;
    EXPECT_EQ(f.occupied(x, 3), covered ? 1 : 0) << "column " << x;
  }
}

INSTANTIATE_TEST_SUITE_P(Drag, Snap,
                         testing::Values(SnapCase{"NoMovement", 0, 0}, SnapCase{"PointFourBack", 2.4f, 2},
                                         SnapCase{"PointSixOn", 2.6f, 3}, SnapCase{"PointFourPastOne", 1.4f, 1},
                                         SnapCase{"ClampedAtTheEdge", 9, 4}),
                         [](const testing::TestParamInfo<SnapCase>& i) { return std::string(i.param.name); });

TEST_F(Drag, HalfwayReleaseMarksTheCellTheBlockSnapsTo) {
  // From an odd start column, a release half a cell on is where the two roundings could part.
  BoardFixture f({kOneMove});
  engine::GameObject& key = *f.blocks()[0];
  Vec2 g = f.grip(key);
  f.harness.press(g);
  auto* drag = key.GetComponent<BlockOnMouseDrag>();
  key.setPosition({drag->startX + f.gd().tileWidth * 0.5f, drag->startY, key.position().z});
  f.harness.release(g);
  f.harness.seconds(0.3f);
  Cell rest = cellOf(key.position(), f.gd().startPos, f.gd().tileWidth);
  EXPECT_EQ(f.occupied(rest.x, 3), 1);
  EXPECT_EQ(f.occupied(rest.x + 1, 3), 1);
  int marked = 0;
  for (int x = 0; x < 6; ++x) marked += f.occupied(x, 3);
  EXPECT_EQ(marked, 2);  // the key block's two cells, nothing else in its row
  EXPECT_NEAR(column(f, key), static_cast<float>(rest.x), 1e-3);
}

TEST_F(Drag, KeyBlockAtTheExitSlidesOutAndTheScreenHearsTheWin) {
  BoardFixture f({kOneMove});
  engine::GameObject& key = *f.blocks()[0];
  auto* block = key.GetComponent<BlockOnMouseDrag>();
  drag(f, key, 2.7f, 0);  // released 0.3 cells short of column 4: the snap would take it there
  float releaseX = f.gd().startPos.x + f.gd().tileWidth * 3.7f;
  EXPECT_TRUE(f.gd().isLock);
  EXPECT_FALSE(block->canMove);
  EXPECT_EQ(f.occupied(4, 3), 1);
  EXPECT_EQ(f.occupied(5, 3), 1);
  f.harness.seconds(1.0f);
  EXPECT_FALSE(f.harness.log.contains("0clevel"));
  f.harness.seconds(1.2f);
  // The exit slide replaced the snap: it went on from the release point.
  EXPECT_NEAR(key.position().x, releaseX + 2 * f.gd().tileWidth + 1, 1e-2);
  EXPECT_EQ(f.harness.log.count("0clevel"), 1);
  EXPECT_EQ(f.occupied(4, 3), 1);  // its cells stay marked
}

TEST_F(Drag, AKeyBlockCancelledAtTheExitGoesBackAndWinsNothing) {
  BoardFixture f({kOneMove});
  engine::GameObject& key = *f.blocks()[0];
  drag(f, key, 3, 0, false);
  f.harness.touchCancel(0, f.grip(key));
  f.harness.seconds(2.5f);  // longer than the exit slide
  EXPECT_NEAR(column(f, key), 1.f, 1e-3);
  EXPECT_TRUE(key.GetComponent<BlockOnMouseDrag>()->canMove);
  EXPECT_FALSE(f.gd().isLock);
  EXPECT_FALSE(f.harness.log.contains("0clevel"));
  EXPECT_EQ(f.occupied(1, 3), 1);
  EXPECT_EQ(f.occupied(4, 3), 0);
  expectGridMatchesBoard(f);
  drag(f, key, 3, 0);  // a release there wins as usual
  f.harness.seconds(2.5f);
  EXPECT_EQ(f.harness.log.count("0clevel"), 1);
}

TEST_F(Drag, TheKeyBlockFadesAsItPassesTheBoardEdgeAndShowsNothingOnceOut) {
  // Released right on the exit cell, and 0.3 cells short of it (the slide then ends with part of
  // the block still over the board).
  for (float cells : {3.0f, 2.7f}) {
    BoardFixture f({kOneMove});
    engine::GameObject& key = *f.blocks()[0];
    auto* renderer = key.GetComponent<engine::SpriteRenderer>();
    auto shows = [&] {
      if (!renderer->enabled() || !key.activeInHierarchy()) return false;
      engine::DrawList list;
      renderer->draw(list, false);
      for (const auto& c : list.commands)
        if (c.color.a > 1e-3f || (c.kind == engine::DrawKind::Shape && c.shape.borderWidth > 0 && c.shape.border.a > 1e-3f))
          return true;
      return false;
    };
    drag(f, key, cells, 0);
    ASSERT_TRUE(f.gd().isLock) << cells;
    float edge = f.gd().startPos.x + 6 * f.gd().tileWidth;
    float lastAlpha = 1;
    bool sawFade = false;
    for (int i = 0; i < 130 && !f.harness.log.contains("0clevel"); ++i) {
      f.harness.frames(1);
      engine::Rect drawn = renderer->bounds();
      if (drawn.x >= edge) {
        EXPECT_FALSE(shows()) << cells << " frame " << i;
      }
      if (drawn.right() <= edge) {
        EXPECT_FLOAT_EQ(renderer->color.a, 1.f) << cells << " frame " << i;
      }
      EXPECT_LE(renderer->color.a, lastAlpha + 1e-6f) << cells << " frame " << i;
      sawFade |= renderer->color.a > 0 && renderer->color.a < 1;
      lastAlpha = renderer->color.a;
    }
    ASSERT_TRUE(f.harness.log.contains("0clevel")) << cells;
    EXPECT_TRUE(sawFade) << cells;
    EXPECT_FALSE(shows()) << cells;
    EXPECT_EQ(f.occupied(4, 3), 1) << cells;  // gone from view, its cells stay marked
  }
}

// The fade takes every part of the block down alike (fill, gradient top and border in their
// resting proportions), so the renderer fades the one texture it made instead of making a new
// one for each step of the fade.
TEST_F(Drag, TheKeyBlocksExitFadeTakesEveryPartDownAlike) {
  BoardFixture f({kOneMove});
  engine::GameObject& key = *f.blocks()[0];
  auto* renderer = key.GetComponent<engine::SpriteRenderer>();
  auto drawn = [&] {
    engine::DrawList list;
    renderer->draw(list, false);
    return list.commands;
  };
  const std::vector<engine::DrawCommand> rest = drawn();
  drag(f, key, 3, 0);
  bool sawFade = false;
  for (int i = 0; i < 130 && !f.harness.log.contains("0clevel"); ++i) {
    f.harness.frames(1);
    if (!renderer->enabled()) break;
    const std::vector<engine::DrawCommand> now = drawn();
    ASSERT_EQ(now.size(), rest.size());
    const float k = renderer->color.a;
    sawFade |= k > 0 && k < 1;
    for (std::size_t c = 0; c < now.size(); ++c) {
      if (now[c].kind != engine::DrawKind::Shape) continue;
      SCOPED_TRACE("frame " + std::to_string(i) + ", command " + std::to_string(c));
      EXPECT_NEAR(now[c].color.a, rest[c].color.a * k, 1e-4f);
      if (rest[c].shape.gradient) {
        EXPECT_NEAR(now[c].shape.gradientTop.a, rest[c].shape.gradientTop.a * k, 1e-4f);
      }
      EXPECT_NEAR(now[c].shape.border.a, rest[c].shape.border.a * k, 1e-4f);
    }
  }
  EXPECT_TRUE(sawFade);
}

TEST_F(Drag, OnlyTheKeyBlockInTheExitRowWins) {
  // A kind-2 block pushed to the exit column of the exit row, and a key block in another row.
  const std::string level =
      R"({"w":6,"h":6,"b":[{"x":0,"y":1,"w":2,"h":1},{"x":0,"y":3,"w":2,"h":1}],"e":{"x":6,"y":3}})";
  BoardFixture f({level});
  auto blocks = f.blocks();
  drag(f, *blocks[1], 4, 0);
  f.harness.seconds(0.3f);
  EXPECT_NEAR(column(f, *blocks[1]), 4.f, 1e-3);
  EXPECT_FALSE(f.gd().isLock);
  drag(f, *blocks[0], 4, 0);
  f.harness.seconds(0.3f);
  EXPECT_NEAR(column(f, *blocks[0]), 4.f, 1e-3);
  EXPECT_FALSE(f.gd().isLock);
  EXPECT_TRUE(blocks[0]->GetComponent<BlockOnMouseDrag>()->canMove);
}

TEST_F(Drag, LockedBoardIgnoresPressDragAndRelease) {
  BoardFixture f({kBlocked});
  engine::GameObject& v = *f.blocks()[1];
  engine::Vec3 before = v.position();
  auto testHold = f.gd().isLock.hold("test");
  drag(f, v, 0, 1);
  f.harness.seconds(0.3f);
  EXPECT_EQ(v.position(), before);
  EXPECT_EQ(f.occupied(3, 3), 1);
  EXPECT_EQ(f.occupied(3, 5), 0);
}

TEST_F(Drag, PressInTheFirstFrameAfterABuildTakesTheBlock) {
  BoardFixture f({kBlocked});
  f.builder().clear(true);
  f.harness.frames(1);  // the new board is built at the end of this frame; its blocks have not run yet
  engine::GameObject& low = *f.blocks()[2];  // kind 2 at (1, 0)
  drag(f, low, 2, 0);
  f.harness.seconds(0.3f);
  expectNoErrors(f);
  EXPECT_NEAR(column(f, low), 3.f, 1e-3);
  expectGridMatchesBoard(f);
}

TEST_F(Drag, AHoldThatBeganOnALockedBoardNeverMovesTheBlock) {
  // The lock ends while the pointer is still held: the press was ignored, so the drag and the
  // release that follow must be too.
  BoardFixture f({kBlocked});
  engine::GameObject& low = *f.blocks()[2];
  engine::Vec3 before = low.position();
  Vec2 g = f.grip(low);
  auto testHold = f.gd().isLock.hold("test");
  f.harness.press(g);
  testHold.release();
  f.harness.dragTo({g.x + 2 * f.gd().tileWidth, g.y});
  f.harness.release({g.x + 2 * f.gd().tileWidth, g.y});
  f.harness.seconds(0.3f);
  EXPECT_EQ(low.position(), before);
  expectGridMatchesBoard(f);
}

TEST_F(Drag, AfterTheExitStartsNoBlockMoves) {
  BoardFixture f({kOneMove});
  auto blocks = f.blocks();
  drag(f, *blocks[0], 3, 0);
  ASSERT_TRUE(f.gd().isLock);
  engine::Vec3 other = blocks[1]->position();
  drag(f, *blocks[1], 0, 3);
  f.harness.seconds(0.3f);
  EXPECT_EQ(blocks[1]->position(), other);
  EXPECT_EQ(f.occupied(5, 0), 1);
}

}  // namespace
