// The editor board: placing, moving and removing blocks with real drags, the board size, and the
// level line it writes.
#include <functional>

#include <gtest/gtest.h>

#include "core/level_reader.h"
#include "editor/level_output.h"
#include "editor_fixture.h"
#include "levels/level.h"
#include "levels/pack_check.h"

namespace editor_test {
namespace {

using Quorvid_tarnfold::LevelEditor;

TEST(EditorBoard, StartsEmptyWithTheMessage) {
  EditorFixture f;
  EXPECT_EQ(f.editor().gridSizeX, 5);
  EXPECT_EQ(f.json(), LevelEditor::kInvalidMessage);
  EXPECT_FALSE(f.editor().tempLevel);
}

TEST(EditorBoard, KnownBoardWritesItsExactLine) {
  EditorFixture f;
  f.drop(1, 0, 2);
  EXPECT_EQ(f.json(), R"({"b":[{"x":0,"y":2,"w":2,"h":1}],"e":{"x":5,"y":2},"w":5,"h":5})");
  f.drop(5, 4, 0);
  f.drop(3, 2, 3);
  EXPECT_EQ(f.json(),
            R"({"b":[{"x":0,"y":2,"w":2,"h":1},{"x":4,"y":0,"w":1,"h":3},{"x":2,"y":3,"w":1,"h":2}],)"
            R"("e":{"x":5,"y":2},"w":5,"h":5})");
}

TEST(EditorBoard, KeyBlockPlacedLastComesFirstAndTheFirstTakesItsPlace) {
  EditorFixture f;
  f.drop(2, 0, 0);
  f.drop(3, 4, 0);
  f.drop(4, 0, 4);
  f.drop(1, 1, 2);
  EXPECT_EQ(f.json(),
            R"({"b":[{"x":1,"y":2,"w":2,"h":1},{"x":4,"y":0,"w":1,"h":2},{"x":0,"y":4,"w":3,"h":1},)"
            R"({"x":0,"y":0,"w":2,"h":1}],"e":{"x":5,"y":2},"w":5,"h":5})");
}

TEST(EditorBoard, TheLineReadsBackAsTheSameBoard) {
  EditorFixture f;
  f.drop(1, 1, 3);
  f.drop(5, 3, 2);
  f.drop(4, 0, 0);
  f.drop(3, 0, 1);
  levels::ParsedLevel parsed = levels::parseLevel(f.json());
  ASSERT_TRUE(parsed.level) << parsed.error;
  levels::Level want{5, 5, {{1, 3, 2, 1}, {3, 2, 1, 3}, {0, 0, 3, 1}, {0, 1, 1, 2}}, {5, 3}};
  EXPECT_EQ(*parsed.level, want);
  // The game's own reader gives the same pieces, size and exit.
  Quorvid_tarnfold::LevelEntity e = Quorvid_tarnfold::readLevel(Quorvid_tarnfold::parseLevelLine(f.json()));
  ASSERT_EQ(e.pieces.size(), 4u);
  EXPECT_EQ(e.pieces[1]._x, 3);
  EXPECT_EQ(e.pieces[1]._h, 3);
  EXPECT_EQ(f.gd().exitPos.x, 5);
  EXPECT_EQ(f.gd().exitPos.y, 3);
  EXPECT_EQ(levels::formatLevel(*parsed.level).size(), f.json().size());
}

struct FitCase {
  int kind, x, y;
  bool placed;
};

class EditorFit : public testing::TestWithParam<FitCase> {};

TEST_P(EditorFit, ADropStaysOnlyWhenTheWholeBlockIsOnTheBoard) {
  const FitCase& c = GetParam();
  EditorFixture f;
  f.drop(c.kind, c.x, c.y);
  ASSERT_EQ(f.placed().size(), c.placed ? 1u : 0u);
  if (c.placed) {
    auto [x, y] = f.editor().cellOf(f.placed()[0]->position());
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(f.occupiedCount(), levels::kindLength(c.kind));
  } else {
    EXPECT_EQ(f.occupiedCount(), 0);
  }
  // The indicator is hidden after every drop.
  EXPECT_FALSE(f.harness.find("placeRect")->GetComponent<engine::SpriteRenderer>()->enabled());
}

INSTANTIATE_TEST_SUITE_P(FiveByFive, EditorFit,
                         testing::Values(FitCase{4, 2, 0, true}, FitCase{4, 3, 0, false}, FitCase{5, 0, 2, true},
                                         FitCase{5, 0, 3, false}, FitCase{1, 3, 4, true}, FitCase{1, 4, 4, false},
                                         FitCase{3, 4, 3, true}, FitCase{3, 4, 4, false}, FitCase{2, -1, 0, false},
                                         FitCase{2, 0, -1, false}));

TEST(EditorBoard, IndicatorFollowsTheDragAndHidesOffTheBoard) {
  EditorFixture f;
  engine::GameObject& piece = *f.harness.find("blocks4");
  auto& indicator = *f.harness.find("placeRect")->GetComponent<engine::SpriteRenderer>();
  engine::Vec3 p = piece.position();
  f.harness.press({p.x + 10, p.y + 10});
  f.harness.dragTo(f.cellPoint(2, 1));
  EXPECT_TRUE(indicator.enabled());
  engine::Vec3 at = f.harness.find("placeRect")->position();
  EXPECT_NEAR(at.x, f.boardOrigin().x + 2 * f.cell(), 0.01);
  EXPECT_NEAR(at.y, f.boardOrigin().y + 1 * f.cell(), 0.01);
  f.harness.dragTo(f.cellPoint(3, 1));  // the far end would pass the right edge
  EXPECT_FALSE(indicator.enabled());
  f.harness.dragTo(f.cellPoint(-1, 1));
  EXPECT_FALSE(indicator.enabled());
  f.harness.release(f.cellPoint(-1, 1));
}

TEST(EditorBoard, OverlappingDropRemovesOnlyTheDroppedBlock) {
  EditorFixture f;
  f.drop(4, 1, 2);  // covers (1..3, 2)
  f.drop(5, 2, 0);  // would cover (2, 0..2): overlaps at (2, 2)
  ASSERT_EQ(f.placed().size(), 1u);
  EXPECT_EQ(f.placed()[0]->name(), "new_blocks4");
  EXPECT_EQ(f.occupiedCount(), 3);
  EXPECT_EQ(f.occupied(2, 2), 1);
  EXPECT_EQ(f.occupied(2, 0), 0);
}

TEST(EditorBoard, BlockDroppedBackOnItsOwnCellsStays) {
  EditorFixture f;
  f.drop(5, 1, 1);
  std::string before = f.json();
  f.dragObjectTo(*f.placed()[0], 1, 1);
  ASSERT_EQ(f.placed().size(), 1u);
  EXPECT_EQ(f.occupiedCount(), 3);
  EXPECT_EQ(f.occupied(1, 3), 1);
}

TEST(EditorBoard, MovedBlockFreesItsOldCells) {
  EditorFixture f;
  f.drop(1, 0, 0);
  f.dragObjectTo(*f.placed()[0], 2, 3);
  EXPECT_EQ(f.occupied(0, 0), 0);
  EXPECT_EQ(f.occupied(2, 3), 1);
  EXPECT_EQ(f.occupied(3, 3), 1);
  EXPECT_EQ(f.json(), R"({"b":[{"x":2,"y":3,"w":2,"h":1}],"e":{"x":5,"y":3},"w":5,"h":5})");
}

// A board block is a copy of a palette piece: whether dropped by hand or put there by loading a
// line, it is dragged with the editor's own objects (its indicator shows the cells, its move is
// recorded), and a second key block is still refused while it stands.
TEST(EditorBoard, BlocksCopiedOntoTheBoardDragWithTheEditorsObjects) {
  struct Case {
    const char* how;
    std::function<void(EditorFixture&)> put;  // puts a key block at (0, 0) on the board
  };
  const Case cases[] = {
      {"dropped", [](EditorFixture& f) { f.drop(1, 0, 0); }},
      {"loaded",
       [](EditorFixture& f) { ASSERT_TRUE(f.editor().loadLevel(R"({"w":5,"h":5,"b":[{"x":0,"y":0,"w":2,"h":1}],"e":{"x":5,"y":0}})")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    EditorFixture f;
    c.put(f);
    ASSERT_EQ(f.placed().size(), 1u);
    engine::GameObject& block = *f.placed()[0];
    auto* indicator = f.harness.find("placeRect")->GetComponent<engine::SpriteRenderer>();
    engine::Vec3 p = block.position();
    f.harness.press({p.x + 10, p.y + 10});
    f.harness.dragTo(f.cellPoint(2, 3));
    EXPECT_TRUE(indicator->enabled()) << "the indicator shows the cells a drop would take";
    f.harness.release(f.cellPoint(2, 3));
    EXPECT_EQ(f.occupied(0, 0), 0);
    EXPECT_EQ(f.occupied(2, 3), 1);
    EXPECT_EQ(f.occupied(3, 3), 1);
    f.drop(1, 0, 0);
    EXPECT_EQ(f.placed().size(), 1u) << "one key block per level";
  }
}

// A new block let go over the board where it does not fit is kept out and the status line says
// why; one let go back over the palette just goes; a block that fits clears the word.
struct NoRoomCase {
  const char* name;
  int kind, x, y;  // the drop of the second block, after a horizontal 3-block at (1, 2)
  bool placed;
  const char* status;
};

class EditorNoRoom : public testing::TestWithParam<NoRoomCase> {};

TEST_P(EditorNoRoom, SaysWhyANewBlockWasKeptOut) {
  const NoRoomCase c = GetParam();
  EditorFixture f;
  auto status = [&] { return f.harness.find("statusText")->GetComponent<engine::Text>()->text; };
  f.drop(4, 1, 2);  // covers (1..3, 2)
  f.drop(c.kind, c.x, c.y);
  EXPECT_EQ(f.placed().size(), c.placed ? 2u : 1u);
  EXPECT_EQ(f.occupiedCount(), 3 + (c.placed ? 2 : 0));
  EXPECT_EQ(status(), c.status);
}

INSTANTIATE_TEST_SUITE_P(FiveByFive, EditorNoRoom,
                         testing::Values(NoRoomCase{"onABlock", 5, 2, 0, false, "No room there"},
                                         NoRoomCase{"halfOffTheRightEdge", 2, 4, 0, false, "No room there"},
                                         NoRoomCase{"halfOffTheBottom", 3, 0, -1, false, "No room there"},
                                         NoRoomCase{"backOverThePalette", 2, 0, -3, false, ""},
                                         NoRoomCase{"fits", 2, 0, 0, true, ""}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(EditorBoard, TheNoRoomWordGoesOnceABlockFitsAndADeletionSaysNothing) {
  EditorFixture f;
  auto status = [&] { return f.harness.find("statusText")->GetComponent<engine::Text>()->text; };
  f.drop(4, 1, 2);
  f.drop(5, 2, 0);
  ASSERT_EQ(status(), "No room there");
  f.drop(2, 0, 0);
  EXPECT_EQ(status(), "");
  f.dragOff(*f.placed()[0]);  // a board block dragged away is deleted on purpose
  EXPECT_EQ(f.placed().size(), 1u);
  EXPECT_EQ(status(), "");
}

TEST(EditorBoard, ACancelledDragPlacesNothingAndPutsABoardBlockBack) {
  // The system takes the gesture mid-drag (touchcancel): a new block from the palette is not
  // placed, a board block stands where it was picked up, and the level is as before.
  EditorFixture f;
  f.drop(4, 1, 2);  // covers (1..3, 2)
  const std::string level = f.json();
  auto cancelledDrag = [&](engine::GameObject& g, int x, int y) {
    const engine::Vec3 p = g.position();
    f.harness.touchDown(1, {p.x + 10, p.y + 10});
    f.harness.touchMove(1, f.cellPoint(x, y));
    f.harness.touchCancel(1, f.cellPoint(x, y));
  };
  cancelledDrag(*f.harness.find("blocks2"), 0, 0);
  EXPECT_EQ(f.placed().size(), 1u) << "no new block";
  engine::GameObject& board = *f.placed()[0];
  const engine::Vec3 at = board.position();
  cancelledDrag(board, 0, 4);
  EXPECT_EQ(board.position().x, at.x);
  EXPECT_EQ(board.position().y, at.y);
  EXPECT_EQ(f.occupiedCount(), 3);
  EXPECT_EQ(f.occupied(1, 2), 1);
  EXPECT_EQ(f.occupied(0, 4), 0);
  EXPECT_EQ(f.json(), level);
}

TEST(EditorBoard, BoardBlockDraggedOffIsDeleted) {
  EditorFixture f;
  f.drop(1, 0, 0);
  f.dragOff(*f.placed()[0]);
  EXPECT_TRUE(f.placed().empty());
  EXPECT_EQ(f.occupiedCount(), 0);
  EXPECT_EQ(f.json(), LevelEditor::kInvalidMessage);
}

TEST(EditorBoard, OneKeyBlockAtATimeUntilItLeavesTheBoard) {
  EditorFixture f;
  f.drop(1, 0, 0);
  f.drop(1, 0, 3);
  ASSERT_EQ(f.placed().size(), 1u);
  EXPECT_EQ(f.occupied(0, 3), 0);
  f.dragOff(*f.placed()[0]);
  f.drop(1, 0, 3);
  ASSERT_EQ(f.placed().size(), 1u);
  EXPECT_EQ(f.occupied(0, 3), 1);
}

TEST(EditorBoard, PressingAFreshPaletteCopyFreesNoCellsWhereverThePaletteStands) {
  EditorFixture f;
  f.drop(4, 0, 0);  // (0..2, 0)
  // The palette moved over the board: the kind-2 piece now stands on the placed block's cells.
  engine::GameObject& piece = *f.harness.find("blocks2");
  piece.setPosition({f.boardOrigin().x + 1, f.boardOrigin().y + 1, 0});
  engine::Vec3 p = piece.position();
  // The palette draws over the board's blocks, so the press takes the piece; then it is dropped
  // off the board.
  f.harness.press({p.x + 10, p.y + 10});
  ASSERT_EQ(f.placed().size(), 2u);
  f.harness.dragTo({0, -600});
  f.harness.release({0, -600});
  EXPECT_EQ(f.occupied(0, 0), 1);
  EXPECT_EQ(f.occupied(1, 0), 1);
  EXPECT_EQ(f.occupied(2, 0), 1);
}

TEST(EditorBoard, BlockWithACellOffTheBoardIsNoLevel) {
  EditorFixture f;
  f.drop(1, 0, 0);
  // Put there by hand (a drag would refuse it): the anchor is on the board, the far end is not.
  engine::GameObject& copy = f.harness.world.instantiate(*f.placed()[0], &f.container());
  copy.setName("new_blocks4");
  copy.setPosition({f.boardOrigin().x + 3 * f.cell(), f.boardOrigin().y + 4 * f.cell(), 0});
  f.editor().recordData(false);
  EXPECT_EQ(f.json(), LevelEditor::kInvalidMessage);
  EXPECT_FALSE(f.editor().tempLevel);
}

TEST(EditorBoard, BlocksWithoutAKeyBlockAreNoLevel) {
  EditorFixture f;
  f.drop(2, 0, 0);
  f.drop(5, 4, 0);
  EXPECT_EQ(f.placed().size(), 2u);
  EXPECT_EQ(f.json(), LevelEditor::kInvalidMessage);
}

TEST(EditorBoard, SizeStaysWithinFiveToTwentyAndAChangeClearsTheBoard) {
  EditorFixture f;
  f.drop(1, 0, 0);
  f.clickButton("btnMinus");  // at 5: nothing changes, the board stays
  EXPECT_EQ(f.editor().txtSize->text, "5");
  EXPECT_EQ(f.placed().size(), 1u);
  f.clickButton("btnPlus");
  EXPECT_EQ(f.editor().txtSize->text, "6");
  EXPECT_EQ(f.editor().gridSizeX, 6);
  EXPECT_TRUE(f.placed().empty());
  EXPECT_EQ(f.occupiedCount(), 0);
  EXPECT_EQ(f.editor().board().width(), 6);
  EXPECT_EQ(f.json(), LevelEditor::kInvalidMessage);
  for (int i = 0; i < 20; ++i) f.clickButton("btnPlus");
  EXPECT_EQ(f.editor().txtSize->text, "20");
  f.drop(1, 18, 19);
  EXPECT_EQ(f.placed().size(), 1u);
  f.clickButton("btnPlus");  // at 20: nothing changes
  EXPECT_EQ(f.placed().size(), 1u);
  EXPECT_EQ(f.json(), R"({"b":[{"x":18,"y":19,"w":2,"h":1}],"e":{"x":20,"y":19},"w":20,"h":20})");
}

TEST(EditorBoard, PlacedBlocksKeepAUsableDepthScale) {
  EditorFixture f;
  f.drop(3, 1, 1);
  engine::Vec3 s = f.placed()[0]->localScale();
  EXPECT_NE(s.z, 0);
  EXPECT_NEAR(f.placed()[0]->GetComponent<engine::SpriteRenderer>()->bounds().h, 2 * f.cell(), 0.01);
}

TEST(EditorOutput, RecordsWriteTheirKeysInOrder) {
  EXPECT_EQ((Quorvid_tarnfold::BlockNode{3, 1, 2, 4}).SaveToJSON().dump(), R"({"x":2,"y":4,"w":3,"h":1})");
  EXPECT_EQ((Quorvid_tarnfold::ExitArea{7, 2}).SaveToJSON().dump(), R"({"x":7,"y":2})");
  Quorvid_tarnfold::BlockLevel level;
  level.w = 6;
  level.h = 6;
  EXPECT_EQ(level.SaveToJSON().dump(), R"({"b":[],"e":{},"w":6,"h":6})");
  // A name that is none of the five has no size.
  auto n = Quorvid_tarnfold::editorBlockSize("new_blocks9");
  EXPECT_EQ(n.w, 0);
  EXPECT_EQ(n.h, 0);
  EXPECT_EQ(Quorvid_tarnfold::editorBlockSize("new_blocks5").h, 3);
}

}  // namespace
}  // namespace editor_test

namespace editor_test {
namespace {

TEST(EditorBoard, ALineFromTheEditorPassesThePackCheck) {
  EditorFixture f;
  f.clickButton("btnPlus");
  f.drop(1, 0, 3);
  f.drop(3, 3, 3);
  f.drop(4, 2, 5);
  f.drop(4, 2, 1);
  levels::PackChecker checker;
  checker.addFile("mine", f.json() + "\n");
  EXPECT_TRUE(checker.problems().empty()) << checker.problems().front().reason;
}

}  // namespace
}  // namespace editor_test
