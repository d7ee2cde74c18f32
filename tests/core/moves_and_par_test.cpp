// Moves, par and stars: what counts as a move, taking moves back, the record of the fewest moves
// in the store, and the stars of the level-complete dialog.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/move_history.h"
#include "core/par.h"
#include "core/play_session.h"
#include "core/tarnfold_data.h"
#include "platform/preference_store.h"
#include "platform/scratch.h"
#include "screen_fixture.h"

namespace {

using namespace Quorvid_tarnfold;
using core_test::ScreenFixture;
using engine::Vec2;

// Key block at (0, 3) behind a vertical blocker at (3, 3)-(3, 4); a horizontal block in row 0.
// Par 2: the blocker goes up (or down), then the key slides out.
const std::string kTwoMoves =
    R"({"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1},{"x":3,"y":3,"w":1,"h":2},{"x":1,"y":0,"w":2,"h":1}],"e":{"x":6,"y":3}})";

class Moves : public testing::Test {
 protected:
  // Presses the block at its anchor cell and releases it after moving by the given cells, one
  // stop per entry (so a drag can go out and come back).
  void drag(engine::GameObject& block, std::vector<Vec2> stops) {
    float t = f.gd().tileWidth;
    engine::Vec3 p = block.position();
    Vec2 grip{p.x + t * 0.5f, p.y + t * 0.5f};
    f.harness.press(grip);
    Vec2 at = grip;
    for (Vec2 s : stops) {
      at = {grip.x + s.x * t, grip.y + s.y * t};
      f.harness.dragTo(at);
    }
    f.harness.release(at);
    f.harness.seconds(0.3f);  // the snap
  }
  int moves() { return f.screen().moves(); }
  Cell cellOf(engine::GameObject& b) {
    return Quorvid_tarnfold::cellOf(b.position(), f.gd().startPos, f.gd().tileWidth);
  }
  engine::GameObject& block(size_t i) { return *f.blocks().at(i); }
  // Slides the key block from column 0 to the exit and waits until the dialog is fully shown.
  void winFromTheStart() {
    drag(block(0), {{4, 0}});
    f.harness.seconds(2.1f);
    f.harness.seconds(1.1f);
  }
  void undo() {
    f.click("btnUndo");
    f.harness.seconds(0.3f);
  }

  ScreenFixture f{core_test::packOf(kTwoMoves)};
};

struct DragCase {
  const char* name;
  size_t block;
  std::vector<Vec2> stops;  // in cells from the grip
  int moves;
};

class MoveCount : public Moves, public testing::WithParamInterface<DragCase> {};

TEST_P(MoveCount, OneMoveIsOneBlockComingToRestOnAnotherCell) {
  drag(block(GetParam().block), GetParam().stops);
  EXPECT_EQ(moves(), GetParam().moves);
  EXPECT_EQ(f.text("lb_moves"), "Moves " + std::to_string(GetParam().moves) + " \xC2\xB7 Par 2");
}

INSTANTIATE_TEST_SUITE_P(
    Moves, MoveCount,
    testing::Values(DragCase{"short_of_half_a_cell_snaps_back", 2, {{0.3f, 0}}, 0},
                    DragCase{"out_and_back_to_the_same_cell", 2, {{2, 0}, {3, 0}, {0.1f, 0}}, 0},
                    DragCase{"across_several_cells_at_once", 2, {{3, 0}}, 1},
                    DragCase{"vertical_up_two_cells", 1, {{0, 1}}, 1},
                    DragCase{"against_a_neighbour_goes_nowhere", 0, {{0, -1}}, 0}),
    [](const testing::TestParamInfo<DragCase>& c) { return std::string(c.param.name); });

// The system takes the gesture (a call, a system swipe): the drag ends without a move, the
// block back on the cell it was picked up from, however far it had gone.
class CancelledDrag : public Moves, public testing::WithParamInterface<DragCase> {};

TEST_P(CancelledDrag, IsNoMoveAndTheBlockGoesBackToItsCell) {
  engine::GameObject& b = block(GetParam().block);
  const Cell from = cellOf(b);
  const auto gridBefore = TarnfoldData::getInstance().blockState;
  const float t = f.gd().tileWidth;
  const Vec2 grip{b.position().x + t * 0.5f, b.position().y + t * 0.5f};
  f.harness.press(grip);
  Vec2 at = grip;
  for (Vec2 s : GetParam().stops) {
    at = {grip.x + s.x * t, grip.y + s.y * t};
    f.harness.dragTo(at);
  }
  ASSERT_NE(cellOf(b), from) << "the drag took the block away";
  f.harness.pointer(engine::InputEvent::Type::PointerCancel, at);
  f.harness.seconds(0.3f);  // the snap
  EXPECT_EQ(cellOf(b), from);
  EXPECT_NEAR(b.position().x, f.gd().startPos.x + t * static_cast<float>(from.x), 1e-3);
  EXPECT_NEAR(b.position().y, f.gd().startPos.y + t * static_cast<float>(from.y), 1e-3);
  EXPECT_EQ(TarnfoldData::getInstance().blockState, gridBefore);
  EXPECT_EQ(moves(), 0);
  EXPECT_EQ(f.text("lb_moves"), "Moves 0 \xC2\xB7 Par 2");
  EXPECT_FALSE(f.interactable("btnUndo"));

  drag(b, GetParam().stops);  // the next drag is a move as usual
  EXPECT_EQ(moves(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, CancelledDrag,
    testing::Values(DragCase{"two_point_four_cells_on", 2, {{2.4f, 0}}, 0},
                    DragCase{"out_and_back_past_half_a_cell", 2, {{3, 0}, {0.6f, 0}}, 0},
                    DragCase{"vertical", 1, {{0, 1}}, 0},
                    DragCase{"key_block", 0, {{1.2f, 0}}, 0}),
    [](const testing::TestParamInfo<DragCase>& c) { return std::string(c.param.name); });

// What the undo button draws: its face (the shape on its rectangle), its glyph and its word.
struct UndoLook {
  engine::Color face, faceTop, glyph, word;
};
UndoLook undoLook(ScreenFixture& f) {
  engine::GameObject* undo = f.harness.find("btnUndo");
  const engine::Rect r = undo->GetComponent<engine::RectTransform>()->worldRect();
  const std::string glyph = undo->findChild("Icon")->GetComponent<engine::Text>()->text;
  const std::string word = undo->findChild("Text")->GetComponent<engine::Text>()->text;
  UndoLook out{};
  int found = 0;
  for (const auto& c : f.harness.world.lastDrawList().commands) {
    if (c.kind == engine::DrawKind::Shape && c.rect == r) {
      out.face = c.color;
      out.faceTop = c.shape.gradientTop;
      found |= 1;
    } else if (c.kind == engine::DrawKind::Text && c.text == glyph) {
      out.glyph = c.color;
      found |= 2;
    } else if (c.kind == engine::DrawKind::Text && c.text == word) {
      out.word = c.color;
      found |= 4;
    }
  }
  EXPECT_EQ(found, 7) << "the undo button's face, glyph and word are drawn";
  return out;
}

TEST_F(Moves, TheUndoButtonLooksDisabledWhileThereIsNothingToTakeBack) {
  ASSERT_FALSE(f.interactable("btnUndo"));
  const UndoLook none = undoLook(f);
  drag(block(2), {{3, 0}});
  ASSERT_TRUE(f.interactable("btnUndo"));
  const UndoLook one = undoLook(f);
  // Muted: the face, its gradient, the glyph and the word all darker without a move.
  auto brightness = [](engine::Color c) { return (c.r + c.g + c.b) * c.a; };
  EXPECT_LT(brightness(none.face), brightness(one.face)) << "the face takes the disabled colour";
  EXPECT_LT(brightness(none.faceTop), brightness(one.faceTop));
  EXPECT_LT(brightness(none.glyph), brightness(one.glyph)) << "the glyph is muted too";
  EXPECT_LT(brightness(none.word), brightness(one.word)) << "the word is muted too";
  EXPECT_EQ(none.face.a, 1.f) << "opaque: nothing behind the button shows through";
  undo();
  ASSERT_FALSE(f.interactable("btnUndo"));
  const UndoLook back = undoLook(f);
  EXPECT_EQ(back.face, none.face);
  EXPECT_EQ(back.glyph, none.glyph);
}

TEST_F(Moves, UndoStepsBackEveryMoveToTheStartWithTheGridInStep) {
  const Cell keyStart = cellOf(block(0)), blockerStart = cellOf(block(1)), lowStart = cellOf(block(2));
  const auto gridAtStart = TarnfoldData::getInstance().blockState;
  EXPECT_FALSE(f.interactable("btnUndo")) << "nothing to take back yet";
  drag(block(2), {{3, 0}});
  drag(block(1), {{0, 1}});
  drag(block(0), {{1, 0}});
  ASSERT_EQ(moves(), 3);
  EXPECT_TRUE(f.interactable("btnUndo"));

  undo();
  EXPECT_EQ(moves(), 2);
  EXPECT_EQ(cellOf(block(0)), keyStart) << "the key went back first";
  EXPECT_NE(cellOf(block(1)), blockerStart);
  undo();
  undo();
  EXPECT_EQ(moves(), 0);
  EXPECT_EQ(cellOf(block(1)), blockerStart);
  EXPECT_EQ(cellOf(block(2)), lowStart);
  EXPECT_EQ(TarnfoldData::getInstance().blockState, gridAtStart);
  EXPECT_FALSE(f.interactable("btnUndo"));
  undo();  // at the start: nothing happens
  EXPECT_EQ(moves(), 0);
  EXPECT_EQ(TarnfoldData::getInstance().blockState, gridAtStart);
}

TEST_F(Moves, UndoSlidesTheBlockBackRatherThanJumping) {
  const float startX = block(2).position().x;
  drag(block(2), {{3, 0}});
  const float movedX = block(2).position().x;
  f.click("btnUndo");
  f.harness.frames(2);
  const float between = block(2).position().x;
  EXPECT_LT(between, movedX);
  EXPECT_GT(between, startX);
  f.harness.seconds(0.3f);
  EXPECT_FLOAT_EQ(block(2).position().x, startX);
}

TEST_F(Moves, NoUndoWhileTheBoardIsLocked) {
  drag(block(2), {{3, 0}});
  const Cell moved = cellOf(block(2));
  auto testHold = f.gd().isLock.hold("test");
  EXPECT_FALSE(undoLastMove(f.harness.world));
  f.harness.frames(2);
  EXPECT_FALSE(f.interactable("btnUndo")) << "the button rests while the board is locked";
  testHold.release();
  f.harness.frames(1);
  EXPECT_EQ(cellOf(block(2)), moved);
  EXPECT_EQ(moves(), 1) << "the move waits to be taken back";
  EXPECT_TRUE(undoLastMove(f.harness.world));
}

TEST_F(Moves, RetryClearsTheHistory) {
  drag(block(2), {{3, 0}});
  ASSERT_EQ(moves(), 1);
  f.click("btnRetry");
  f.harness.frames(3);
  EXPECT_EQ(moves(), 0);
  EXPECT_FALSE(f.interactable("btnUndo"));
  EXPECT_FALSE(undoLastMove(f.harness.world));
}

TEST_F(Moves, ABlockAHintRemovedCannotBeBroughtBack) {
  drag(block(1), {{0, 1}});  // the blocker: the first block a hint removes
  ASSERT_EQ(moves(), 1);
  f.tipPanel().showTip();
  f.harness.frames(2);
  ASSERT_EQ(f.blocks().size(), 2u);
  EXPECT_FALSE(undoLastMove(f.harness.world));
  EXPECT_EQ(moves(), 1) << "its move was made and still counts";
  EXPECT_FALSE(f.interactable("btnUndo"));
}

// The screen's count is the board in play's: a move is one step of it, an undo takes that step
// back (no new move), and the board knows its par once it stands.
TEST_F(Moves, TheBoardInPlayHoldsTheOneCountAndThePar) {
  PlaySession& session = f.harness.world.single<PlaySession>();
  EXPECT_EQ(session.par, std::optional<int>(2));
  drag(block(2), {{3, 0}});
  EXPECT_EQ(session.moves(), 1);
  EXPECT_EQ(moves(), 1);
  ASSERT_EQ(session.steps().size(), 1u);
  EXPECT_EQ(session.anchorOf(session.steps().back().block), cellOf(block(2)));
  undo();
  EXPECT_EQ(session.moves(), 0);
  EXPECT_TRUE(session.steps().empty());
  EXPECT_EQ(moves(), 0);
  f.click("btnRetry");
  f.harness.frames(3);
  EXPECT_EQ(session.par, std::optional<int>(2)) << "a retry keeps the level's par";
}

TEST_F(Moves, AtParTheDialogShowsThreeStarsAndTheRecordIsKept) {
  drag(block(1), {{0, 1}});
  winFromTheStart();  // the key's slide to the exit is the second move
  ASSERT_TRUE(f.dialogActive());
  EXPECT_EQ(f.screen().lastWin.stars, 3);
  for (const char* star : {"star1", "star2", "star3"}) {
    EXPECT_EQ(f.winChild(star)->GetComponent<engine::Text>()->color, engine::Color::hex(0xffd04d)) << star;
    EXPECT_EQ(f.winText(star), "\xE2\x98\x85") << star << " is filled";
  }
  EXPECT_EQ(f.winText("txtMoves"), "Moves: 2 \xC2\xB7 Par 2");
  EXPECT_EQ(f.harness.world.preferences().getInt("moves_0_0", 0), 2);
  EXPECT_EQ(bestMoves(f.gd(), 0, 0), 2);
}

TEST_F(Moves, BeyondParTheDialogShowsFewerStarsAndTheBetterRecordStays) {
  f.harness.world.preferences().setInt("moves_0_0", 2);
  f.harness.world.preferences().setInt("tarnfold_0_0", 1);
  loadProgress(f.gd(), f.harness.world.preferences());
  drag(block(1), {{0, 1}});
  drag(block(1), {{0, -1}});
  drag(block(1), {{0, 1}});
  drag(block(2), {{3, 0}});
  winFromTheStart();  // five moves against a par of 2: beyond 2 + 1
  EXPECT_EQ(f.screen().lastWin.stars, 1);
  EXPECT_EQ(f.winChild("star1")->GetComponent<engine::Text>()->color, engine::Color::hex(0xffd04d));
  EXPECT_NE(f.winChild("star2")->GetComponent<engine::Text>()->color, engine::Color::hex(0xffd04d));
  EXPECT_EQ(f.winText("star2"), "\xE2\x98\x86") << "hollow";
  EXPECT_EQ(f.winText("star3"), "\xE2\x98\x86") << "hollow";
  EXPECT_EQ(f.winText("txtMoves"), "Moves: 5 \xC2\xB7 Par 2  \xC2\xB7  best 2");
  EXPECT_EQ(f.harness.world.preferences().getInt("moves_0_0", 0), 2);
}

TEST(Par, WorkedOutOnceAndNoneForALevelThatCannotBeWon) {
  ParCache cache;
  EXPECT_EQ(cache.parOfLine(kTwoMoves), std::optional<int>(2));
  EXPECT_EQ(cache.parOf(nlohmann::json::parse(kTwoMoves)), std::optional<int>(2));
  EXPECT_EQ(cache.size(), 1u) << "the same level is solved once";
  // The key is walled in by a vertical block of three in column 2 that cannot leave row 3.
  const std::string walled =
      R"({"w":6,"h":3,"b":[{"x":0,"y":1,"w":2,"h":1},{"x":2,"y":0,"w":1,"h":3}],"e":{"x":6,"y":1}})";
  EXPECT_EQ(cache.parOfLine(walled), std::nullopt);
  EXPECT_EQ(cache.parOfLine("{broken"), std::nullopt);
}

class MoveRecords : public testing::Test {
 protected:
  GameData& gd() { return GameData::getInstance(); }
  engine::testing_support::ScratchDir dir;
  testing_support::Harness h;
};

TEST_F(MoveRecords, TheFewestMovesSurviveARestart) {
  {
    auto store = engine::PreferenceStore::open(dir / "prefs.sqlite3");
    loadProgress(gd(), *store);
    gd().difficulty = 2;
    gd().cLevel = 13;
    ASSERT_EQ(recordWin(gd(), *store), WinRecord::Stored);
    EXPECT_EQ(recordMoves(gd(), *store, 9), 9);
    EXPECT_EQ(recordMoves(gd(), *store, 12), 9) << "a worse solve keeps the record";
    EXPECT_EQ(recordMoves(gd(), *store, 7), 7);
  }
  auto reopened = engine::PreferenceStore::open(dir / "prefs.sqlite3");
  GameData fresh;
  loadProgress(fresh, *reopened);
  EXPECT_EQ(reopened->getInt("moves_2_13", 0), 7);
  EXPECT_EQ(bestMoves(fresh, 2, 13), 7);
  EXPECT_EQ(fresh.levelStates[2][13], 1);
}

TEST_F(MoveRecords, AStoreWithoutMoveKeysLoadsAsSolvedWithNoRecord) {
  auto& store = h.world.preferences();
  store.setInt("tarnfold_1_4", 1);
  store.setInt("levelPassed1", 5);
  store.setInt("moves_3_0", 6);    // a record for a level that is not solved is no record
  store.setInt("tarnfold_1_5", 1);
  store.setInt("moves_1_5", -3);   // nor is a count below one
  loadProgress(gd(), store);
  EXPECT_EQ(gd().levelStates[1][4], 1);
  EXPECT_EQ(bestMoves(gd(), 1, 4), 0);
  EXPECT_EQ(bestMoves(gd(), 3, 0), 0);
  EXPECT_EQ(bestMoves(gd(), 1, 5), 0);
  EXPECT_EQ(bestMoves(gd(), 9, 0), 0) << "outside the tables";
  EXPECT_EQ(gd().levelPass[1], 6);
}

}  // namespace
