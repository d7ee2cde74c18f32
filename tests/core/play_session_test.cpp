// The board in play without a World: dragging, keyboard steps, undo, hints and the win rule.
#include "core/play_session.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

using Quorvid_tarnfold::BoardStep;
using Quorvid_tarnfold::Cell;
using Quorvid_tarnfold::PlaySession;

struct Placed {
  int kind;
  int x, y;
};

// The test board: 6 x 6, exit right of the grid in row 3.
//   row 3: key at 0..1, a two-wide at 3..4; a vertical three at column 5 rows 0..2; a vertical two at column 2 rows 4..5, over the free cell between them.
const std::vector<Placed> kBoard{{1, 0, 3}, {2, 3, 3}, {5, 5, 0}, {3, 2, 4}};

PlaySession session(const std::vector<Placed>& blocks = kBoard, int side = 6) {
  PlaySession s;
  s.reset(side, side, static_cast<float>(side), 3);
  for (const Placed& p : blocks) s.addBlock(p.kind, {p.x, p.y});
  return s;
}

TEST(PlaySessionDrag, PickingUpFreesTheCellsAndGivesTheReach) {
  struct Case {
    const char* name;
    std::size_t block;
    int lo, hi;
  };
  for (const Case& c : {Case{"key stops at the two-wide", 0, 0, 1}, Case{"two-wide stops at the key", 1, 2, 4},
                        Case{"vertical three up to the top", 2, 0, 3}, Case{"vertical two down to the floor", 3, 0, 4}}) {
    PlaySession s = session();
    Cell at = s.anchorOf(c.block);
    levels::Range r = s.pickUp(c.block);
    EXPECT_EQ(r.lo, c.lo) << c.name;
    EXPECT_EQ(r.hi, c.hi) << c.name;
    EXPECT_FALSE(s.covered(at)) << c.name;
    EXPECT_EQ(s.held(), c.block) << c.name;
  }
}

TEST(PlaySessionDrag, PuttingDownCountsAMoveOnlyOnAnotherCell) {
  struct Case {
    const char* name;
    Cell to;
    Cell rest;
    int moves;
  };
  for (const Case& c : {Case{"one cell left", {2, 3}, {2, 3}, 1}, Case{"where it was", {3, 3}, {3, 3}, 0},
                        Case{"out of reach goes back", {0, 3}, {3, 3}, 0},
                        Case{"off its row goes back", {4, 2}, {3, 3}, 0}}) {
    PlaySession s = session();
    s.pickUp(1);
    EXPECT_EQ(s.putDown(c.to), c.rest) << c.name;
    EXPECT_EQ(s.moves(), c.moves) << c.name;
    EXPECT_EQ(s.blockAt(c.rest), 1u) << c.name;
    EXPECT_EQ(s.blockAt({c.rest.x + 1, c.rest.y}), 1u) << c.name;
    EXPECT_FALSE(s.held()) << c.name;
  }
  PlaySession s = session();
  EXPECT_FALSE(s.putDown({2, 3}));  // nothing held
  s.pickUp(1);
  s.cancelHold();
  EXPECT_EQ(s.anchorOf(1), (Cell{3, 3}));
  EXPECT_TRUE(s.covered({3, 3}));
  EXPECT_EQ(s.moves(), 0);
}

TEST(PlaySessionKeys, AStepGoesOneCellWhenItIsFree) {
  struct Case {
    const char* name;
    std::size_t block;
    int direction;
    std::optional<Cell> to;
  };
  for (const Case& c : {Case{"key right", 0, 1, Cell{1, 3}}, Case{"key left at the edge", 0, -1, std::nullopt},
                        Case{"two-wide left", 1, -1, Cell{2, 3}}, Case{"two-wide right", 1, 1, Cell{4, 3}},
                        Case{"vertical three up", 2, 1, Cell{5, 1}},
                        Case{"vertical three down at the floor", 2, -1, std::nullopt}, Case{"vertical two down", 3, -1, Cell{2, 3}},
                        Case{"vertical two up at the edge", 3, 1, std::nullopt},
                        Case{"no direction", 1, 0, std::nullopt}, Case{"no such block", 9, 1, std::nullopt}}) {
    PlaySession s = session();
    EXPECT_EQ(s.stepTarget(c.block, c.direction), c.to) << c.name;
    EXPECT_EQ(s.step(c.block, c.direction), c.to.has_value()) << c.name;
    EXPECT_EQ(s.moves(), c.to ? 1 : 0) << c.name;
    if (c.to) {
      EXPECT_EQ(s.anchorOf(c.block), *c.to) << c.name;
    }
  }
}

// A move is one block slid one way, however many cells and by whichever input: arrow steps and
// drags that go on the same way are one move; a step back, another block's move or a hint between
// starts a new one.
TEST(PlaySessionMoves, SlidesOfOneBlockOneWayInARowAreOneMove) {
  struct Case {
    const char* name;
    void (*play)(PlaySession&);
    std::vector<BoardStep> steps;
    int moves;
  };
  const BoardStep upThree{2, {5, 0}, {5, 3}};
  const Case cases[] = {
      {"three arrow steps up", [](PlaySession& s) { for (int i = 0; i < 3; ++i) ASSERT_TRUE(s.step(2, 1)); }, {upThree}, 1},
      {"one drag three cells up",
       [](PlaySession& s) {
         s.pickUp(2);
         s.putDown({5, 3});
       },
       {upThree}, 1},
      {"a drag, then arrow steps on the same way",
       [](PlaySession& s) {
         s.pickUp(2);
         s.putDown({5, 1});
         ASSERT_TRUE(s.step(2, 1));
         ASSERT_TRUE(s.step(2, 1));
       },
       {upThree}, 1},
      {"two drags the same way",
       [](PlaySession& s) {
         s.pickUp(2);
         s.putDown({5, 2});
         s.pickUp(2);
         s.putDown({5, 3});
       },
       {upThree}, 1},
      {"a press that puts the block back between arrow steps",
       [](PlaySession& s) {
         ASSERT_TRUE(s.step(2, 1));
         s.pickUp(2);
         s.putDown({5, 1});
         ASSERT_TRUE(s.step(2, 1));
         ASSERT_TRUE(s.step(2, 1));
       },
       {upThree}, 1},
      {"a step back is a new move",
       [](PlaySession& s) {
         ASSERT_TRUE(s.step(2, 1));
         ASSERT_TRUE(s.step(2, 1));
         ASSERT_TRUE(s.step(2, -1));
       },
       {{2, {5, 0}, {5, 2}}, {2, {5, 2}, {5, 1}}}, 2},
      {"another block's move between",
       [](PlaySession& s) {
         ASSERT_TRUE(s.step(2, 1));
         ASSERT_TRUE(s.step(3, -1));
         ASSERT_TRUE(s.step(2, 1));
       },
       {{2, {5, 0}, {5, 1}}, {3, {2, 4}, {2, 3}}, {2, {5, 1}, {5, 2}}}, 3},
      {"a hint between",
       [](PlaySession& s) {
         ASSERT_TRUE(s.step(2, 1));
         s.removeBlock(3);
         ASSERT_TRUE(s.step(2, 1));
       },
       {{2, {5, 0}, {5, 1}}, {2, {5, 1}, {5, 2}}}, 2},
      {"a hint, then taken back past it",
       [](PlaySession& s) {
         ASSERT_TRUE(s.step(2, 1));
         s.removeBlock(3);
         ASSERT_TRUE(s.step(1, -1));
         ASSERT_TRUE(s.undo());
         ASSERT_TRUE(s.step(2, 1));
       },
       {{2, {5, 0}, {5, 1}}, {2, {5, 1}, {5, 2}}}, 2},
      {"the move taken back leaves the one before to go on",
       [](PlaySession& s) {
         ASSERT_TRUE(s.step(2, 1));
         ASSERT_TRUE(s.step(2, 1));
         ASSERT_TRUE(s.step(2, -1));
         ASSERT_TRUE(s.undo());
         ASSERT_TRUE(s.step(2, 1));
       },
       {upThree}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlaySession s = session();
    c.play(s);
    EXPECT_EQ(s.steps(), c.steps);
    EXPECT_EQ(s.moves(), c.moves);
    // Taking the newest move back takes all of it: its block stands where that move began.
    const BoardStep newest = c.steps.back();
    EXPECT_EQ(s.undo(), newest);
    EXPECT_EQ(s.anchorOf(newest.block), newest.from);
    EXPECT_EQ(s.moves(), c.moves - 1);
  }
}

TEST(PlaySessionUndo, TakesBackTheNewestStepFirst) {
  PlaySession s = session();
  s.pickUp(3);
  ASSERT_EQ(s.putDown({2, 0}), (Cell{2, 0}));
  ASSERT_TRUE(s.step(1, 1));
  ASSERT_TRUE(s.step(0, 1));
  EXPECT_EQ(s.moves(), 3);
  EXPECT_EQ(s.undo(), (BoardStep{0, {0, 3}, {1, 3}}));
  EXPECT_EQ(s.undo(), (BoardStep{1, {3, 3}, {4, 3}}));
  EXPECT_EQ(s.undo(), (BoardStep{3, {2, 4}, {2, 0}}));
  EXPECT_FALSE(s.undo());
  EXPECT_EQ(s.moves(), 0);
  EXPECT_EQ(s.board().toLevel(), session().board().toLevel());
}

TEST(PlaySessionUndo, NothingWhileHeldOnceSolvedOrForARemovedBlock) {
  struct Case {
    const char* name;
    void (*after)(PlaySession&);
    bool undoes;
  };
  for (const Case& c : {Case{"a block held", [](PlaySession& s) { s.pickUp(2); }, false},
                        Case{"solved", [](PlaySession& s) { s.markSolved(); }, false},
                        Case{"the moved block removed", [](PlaySession& s) { s.removeBlock(1); }, false},
                        Case{"another block removed", [](PlaySession& s) { s.removeBlock(3); }, true}}) {
    PlaySession s = session();
    ASSERT_TRUE(s.step(1, 1));
    c.after(s);
    EXPECT_EQ(s.canUndo(), c.undoes) << c.name;
    EXPECT_EQ(s.undo().has_value(), c.undoes) << c.name;
    EXPECT_EQ(s.moves(), c.undoes ? 0 : 1) << c.name;  // a removed block's moves still count
  }
}

TEST(PlaySessionHints, RemoveTheFirstBlockThatIsNotTheKey) {
  PlaySession s = session();
  EXPECT_EQ(s.standingBlocks(), 4u);
  for (std::size_t expected : {1u, 2u, 3u}) {
    ASSERT_EQ(s.hintTarget(), expected);
    s.removeBlock(expected);
  }
  EXPECT_FALSE(s.hintTarget());
  EXPECT_EQ(s.standingBlocks(), 1u);
  EXPECT_FALSE(s.covered({3, 3}));
  EXPECT_TRUE(s.step(0, 1));  // the key now runs free
  PlaySession solved = session();
  solved.markSolved();
  EXPECT_FALSE(solved.hintTarget());
  EXPECT_FALSE(session({{1, 0, 3}}).hintTarget());
}

TEST(PlaySessionWin, TheKeyTwoCellsLeftOfTheExitInItsRow) {
  struct Case {
    const char* name;
    std::vector<Placed> blocks;
    float exitX, exitY;
    bool wins;
  };
  for (const Case& c : {Case{"at the exit", {{1, 4, 3}}, 6, 3, true}, Case{"one short", {{1, 3, 3}}, 6, 3, false},
                        Case{"another row", {{1, 4, 2}}, 6, 3, false},
                        Case{"an exit inside the grid", {{1, 2, 3}}, 4, 3, true},
                        Case{"a two-wide at the exit is no key", {{2, 4, 3}}, 6, 3, false},
                        Case{"a fractional exit never", {{1, 4, 3}}, 6.5f, 3, false}}) {
    PlaySession s;
    s.reset(6, 6, c.exitX, c.exitY);
    for (const Placed& p : c.blocks) s.addBlock(p.kind, {p.x, p.y});
    EXPECT_EQ(s.atExit(0), c.wins) << c.name;
  }
}

TEST(PlaySessionBoard, SizeLimitsAndNoBoard) {
  PlaySession s;
  EXPECT_FALSE(s.hasBoard());
  EXPECT_THROW(s.board(), std::logic_error);
  EXPECT_THROW(s.addBlock(2, {0, 0}), std::logic_error);
  EXPECT_FALSE(s.blockAt({0, 0}));
  EXPECT_THROW(s.reset(PlaySession::kMaxGridSide + 1, 6), std::length_error);
  EXPECT_FALSE(s.hasBoard());
  s.reset(PlaySession::kMaxGridSide, 2);
  EXPECT_EQ(s.width(), PlaySession::kMaxGridSide);
  PlaySession moved = session();
  moved.step(1, 1);
  moved.par = 4;
  moved.reset(6, 6);
  EXPECT_EQ(moved.moves(), 0);
  EXPECT_FALSE(moved.par);
  EXPECT_FALSE(moved.canUndo());
}

}  // namespace
