// The record of a board in play and putting it back on a fresh board of the same level: what a
// level in progress needs to come back after a reload.
#include "core/play_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Quorvid_tarnfold::BoardStep;
using Quorvid_tarnfold::Cell;
using Quorvid_tarnfold::PlayRecord;
using Quorvid_tarnfold::PlaySession;

// 6 x 6, exit right of the grid in row 3: the key at 0..1 and a two-wide at 3..4 in row 3, a
// vertical three at column 5 rows 0..2, a vertical two at column 2 rows 4..5.
PlaySession fresh() {
  PlaySession s;
  s.reset(6, 6, 6, 3);
  s.addBlock(1, {0, 3});
  s.addBlock(2, {3, 3});
  s.addBlock(5, {5, 0});
  s.addBlock(3, {2, 4});
  return s;
}

std::vector<Cell> anchors(const PlaySession& s) {
  std::vector<Cell> out;
  for (std::size_t i = 0; i < s.board().pieceCount(); ++i) out.push_back(s.anchorOf(i));
  return out;
}

TEST(PlayRecord, PutBackOnAFreshBoardItStandsAsLeftAndUndoGoesOn) {
  PlaySession played = fresh();
  played.pickUp(2);
  played.putDown({5, 3});           // the vertical three dragged up three cells
  ASSERT_TRUE(played.step(1, -1));  // the two-wide one cell left
  played.removeBlock(3);            // a hint takes the vertical two off
  ASSERT_TRUE(played.step(2, -1));  // the vertical three one cell down
  const PlayRecord record = played.playRecord();
  ASSERT_EQ(record.moves, 3);
  ASSERT_EQ(record.removed, (std::vector<std::size_t>{3}));

  PlaySession back = fresh();
  ASSERT_TRUE(back.pristine());
  EXPECT_EQ(back.restore(record), "");
  EXPECT_EQ(anchors(back), anchors(played));
  EXPECT_EQ(back.moves(), 3);
  EXPECT_TRUE(back.board().removed(3));
  EXPECT_FALSE(back.covered({2, 4})) << "the removed block's cells are free";
  EXPECT_EQ(back.playRecord(), record);
  EXPECT_FALSE(back.pristine());

  // Undo takes back the newest move first, as on the board that was left.
  std::optional<BoardStep> undone = back.undo();
  ASSERT_TRUE(undone);
  EXPECT_EQ(undone->block, 2u);
  EXPECT_EQ(back.anchorOf(2), (Cell{5, 3}));
  EXPECT_EQ(back.moves(), 2);
}

// A slide that goes on from the newest move lengthens it after a reload as before one; across a hint
// it stays a move of its own, also on the board put back.
TEST(PlayRecord, ABoardPutBackCountsFurtherSlidesAsTheBoardItCameFrom) {
  struct Case {
    const char* name;
    bool hintBetween;
    int movesAfter;
  };
  for (const Case& c : {Case{"the same block on, the same way", false, 1}, Case{"the same way after a hint", true, 2}}) {
    SCOPED_TRACE(c.name);
    PlaySession played = fresh();
    ASSERT_TRUE(played.step(2, +1));
    if (c.hintBetween) played.removeBlock(3);
    PlaySession back = fresh();
    ASSERT_EQ(back.restore(played.playRecord()), "");
    for (PlaySession* s : {&played, &back}) {
      ASSERT_TRUE(s->step(2, +1));
      EXPECT_EQ(s->moves(), c.movesAfter);
    }
  }
}

TEST(PlayRecord, PristineOnlyAsBuilt) {
  PlaySession s = fresh();
  EXPECT_TRUE(s.pristine());
  s.pickUp(1);
  EXPECT_FALSE(s.pristine()) << "a block in the hand";
  s.cancelHold();
  EXPECT_TRUE(s.pristine());
  s.removeBlock(2);
  EXPECT_FALSE(s.pristine()) << "a block taken off";
  PlaySession none;
  EXPECT_FALSE(none.pristine()) << "no board at all";
}

TEST(PlayRecord, ARecordThatDoesNotFitChangesNothing) {
  struct Case {
    const char* name;
    PlayRecord record;
    const char* reason;  // a part of the reason given
  };
  const BoardStep left{1, {3, 3}, {2, 3}};
  const std::vector<Case> cases = {
      {"a removed block past the board", {0, {}, {9}}, "not on the board"},
      {"the key removed", {0, {}, {0}}, "no block a hint takes off"},
      {"a block removed twice", {0, {}, {2, 2}}, "removed twice"},
      {"a step of a block past the board", {1, {{9, {0, 0}, {1, 0}}}, {}}, "not on the board"},
      {"a step from another cell", {1, {{1, {2, 3}, {1, 3}}}, {}}, "does not stand where"},
      {"a step through another block", {1, {{1, {3, 3}, {0, 3}}}, {}}, "cannot reach"},
      {"a step off the block's axis", {1, {{1, {3, 3}, {3, 2}}}, {}}, "cannot reach"},
      {"a step outside the grid", {1, {{1, {3, 3}, {5, 3}}}, {}}, "cannot reach"},
      {"a step of a removed block", {1, {left}, {1}}, "not on the board"},
      {"a step to where it stands", {1, {{1, {3, 3}, {3, 3}}}, {}}, "does not move"},
      {"fewer moves than steps", {0, {left}, {}}, "fewer moves"},
      {"a negative move count", {-1, {}, {}}, "fewer moves"},
      {"the key already out", {1, {{0, {0, 3}, {4, 3}}}, {1}}, "at the exit"},
      {"the second step breaks", {2, {left, {1, {3, 3}, {4, 3}}}, {}}, "step 2"},
      {"more steps sealed than made", {1, {left}, {}, 2}, "sealed"},
  };
  for (const Case& c : cases) {
    PlaySession s = fresh();
    const std::vector<Cell> before = anchors(s);
    const std::string reason = s.restore(c.record);
    EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
    EXPECT_TRUE(s.pristine()) << c.name;
    EXPECT_EQ(anchors(s), before) << c.name;
    EXPECT_TRUE(s.covered({2, 4}) && s.covered({3, 3})) << c.name << ": every block still stands";
  }
  // Only a board just built takes a record.
  PlaySession moved = fresh();
  ASSERT_TRUE(moved.step(1, -1));
  EXPECT_NE(moved.restore({0, {}, {}}), "");
  EXPECT_EQ(moved.moves(), 1);
}

}  // namespace
