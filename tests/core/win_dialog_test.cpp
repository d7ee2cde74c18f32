// The level-complete dialog: which buttons show, continue, retry and OK in each of its states,
// and the lock given back when it has gone.
#include <string>

#include <gtest/gtest.h>

#include "core/move_history.h"
#include "core/progress.h"
#include "screen_fixture.h"

namespace {

using namespace Quorvid_tarnfold;
using core_test::kWinInOne;
using core_test::packOf;
using core_test::ScreenFixture;

TEST(WinDialog, ShowsNextBeforeTheLastLevelAndOkOnIt) {
  struct Case {
    int level;
    bool next;
  };
  for (Case c : {Case{0, true}, Case{48, true}, Case{49, false}}) {
    ScreenFixture f(packOf(kWinInOne), {.level = c.level});
    f.winAndShow();
    EXPECT_EQ(f.winChild("btnConti") != nullptr, c.next) << c.level;
    EXPECT_EQ(f.winChild("btnBack") != nullptr, !c.next) << c.level;
    EXPECT_NE(f.winChild("btnRetry"), nullptr) << c.level;
    EXPECT_EQ(f.winText("txtComplete"), "Level complete!");
    EXPECT_EQ(f.winText(c.next ? "btnConti" : "btnBack"), c.next ? "Next" : "OK");
  }
}

TEST(WinDialog, ContinueBuildsTheNextLevelAndGivesTheBoardBack) {
  struct Case {
    int level, next;
    const char* label;
  };
  for (Case c : {Case{0, 1, "Level 2"}, Case{48, 49, "Level 50"}}) {
    ScreenFixture f(packOf(kWinInOne), {.level = c.level});
    f.winAndShow();
    engine::Ref<engine::GameObject> solved(f.container());
    f.clickWin("btnConti");
    EXPECT_EQ(f.gd().cLevel, c.next);
    EXPECT_TRUE(f.gd().isLock) << "locked while the dialog shrinks";
    f.harness.seconds(0.5f);
    EXPECT_FALSE(f.dialogActive());
    EXPECT_FALSE(f.gd().isLock);
    EXPECT_FALSE(solved) << "a fresh board";
    EXPECT_EQ(f.blocks().size(), 3u);
    EXPECT_EQ(f.text("lb_level"), c.label);
  }
}

TEST(WinDialog, OkKeepsTheSolvedBoardAndReleasesTheLock) {
  ScreenFixture f(packOf(kWinInOne), {.level = 49, .tips = 2});
  f.winAndShow();
  engine::Ref<engine::GameObject> solved(f.container());
  f.gd().tipRemain = 4;  // earned meanwhile: the labels are refreshed on closing
  f.clickWin("btnBack");
  f.harness.seconds(0.5f);
  EXPECT_FALSE(f.dialogActive());
  EXPECT_TRUE(solved) << "the solved board stays";
  EXPECT_EQ(f.gd().cLevel, 49);
  EXPECT_FALSE(f.gd().isLock);
  EXPECT_TRUE(f.gd().isOver);
  EXPECT_EQ(f.text("btnTip"), "4");
  // The screen's own retry works again.
  f.click("btnRetry");
  f.harness.frames(2);
  EXPECT_FALSE(solved);
}

// Drags a block of the board by whole cells along x.
void dragBlock(ScreenFixture& f, engine::GameObject& block, int cells) {
  const float t = f.gd().tileWidth;
  const engine::Vec3 p = block.position();
  const engine::Vec2 grip{p.x + t * 0.5f, p.y + t * 0.5f};
  f.harness.press(grip);
  f.harness.dragTo({grip.x + t * static_cast<float>(cells), grip.y});
  f.harness.release({grip.x + t * static_cast<float>(cells), grip.y});
  f.harness.seconds(0.3f);
}

TEST(WinDialog, TheWinIsKeptWhenTheWinningReleaseIsHandledBeforeTheExitSlide) {
  // A kill or a page reload during the 2 s slide must find the win already stored.
  ScreenFixture f(packOf(kWinInOne), {.level = 4});
  f.dragKeyToExit();
  f.harness.frames(1);
  engine::PreferenceStore& store = f.harness.world.preferences();
  EXPECT_EQ(store.getInt("tarnfold_0_4", 0), 1);
  EXPECT_EQ(store.getInt("moves_0_4", 0), 1);
  EXPECT_EQ(store.getInt("levelPassed0", 0), 5);
  EXPECT_FALSE(f.dialogActive()) << "the slide still runs";
  f.harness.seconds(3.2f);
  EXPECT_TRUE(f.dialogActive());
  EXPECT_EQ(store.getInt("moves_0_4", 0), 1) << "recorded once";
  EXPECT_EQ(f.gd().bestScore, 1) << "counted once";
}

TEST(WinDialog, TheBackKeyActsAsOkAndTheSolvedBoardTakesNoDragUndoOrHint) {
  // The game scene alone, as a run started on it: no bootstrap hears the key, the screen does.
  ScreenFixture f(packOf(kWinInOne), {.level = 0, .tips = 3});
  engine::GameObject& low = *f.blocks()[2];  // kind 2 at (0, 0)
  dragBlock(f, low, 1);
  ASSERT_TRUE(currentMoveHistory(f.harness.world)->canUndo());
  f.winAndShow();
  engine::Ref<engine::GameObject> solved(f.container());
  f.harness.key(engine::Key::Back);
  f.harness.seconds(0.5f);
  EXPECT_FALSE(f.dialogActive()) << "the back key closes the dialog";
  EXPECT_TRUE(solved) << "the solved board stays";
  EXPECT_FALSE(f.gd().isLock) << ::testing::PrintToString(f.gd().isLock.reasons());
  EXPECT_EQ(f.gd().cLevel, 0) << "back is no next";

  const engine::Vec3 at = low.position();
  EXPECT_FALSE(undoLastMove(f.harness.world));
  EXPECT_FALSE(f.interactable("btnUndo"));
  dragBlock(f, low, 2);
  EXPECT_EQ(low.position(), at) << "no drag on a solved board";
  f.click("btnTip");
  f.harness.seconds(0.5f);
  EXPECT_FALSE(f.tipPanel().isShowed) << "no hint dialog on a solved board";
  f.tipPanel().showTip();
  EXPECT_EQ(f.gd().tipRemain, 3) << "no hint spent";
  EXPECT_EQ(f.blocks().size(), 3u) << "no block removed";

  f.click("btnRetry");
  f.harness.frames(2);
  EXPECT_FALSE(solved) << "retry builds the level afresh";
  EXPECT_FALSE(boardSolved(f.harness.world));
}

TEST(WinDialog, PressesWhileItScalesInStartNothing) {
  for (const char* button : {"btnConti", "btnRetry", "btnBack"}) {
    int level = std::string(button) == "btnBack" ? 49 : 0;
    ScreenFixture f(packOf(kWinInOne), {.level = level});
    f.dragKeyToExit();
    f.harness.seconds(2.1f);
    ASSERT_TRUE(f.dialogActive());
    WinPanel& w = f.winPanel();
    if (std::string(button) == "btnConti") w.OnContinueEventHandler();
    if (std::string(button) == "btnRetry") w.OnRetryEventHandler();
    if (std::string(button) == "btnBack") w.OnBackHandler();
    EXPECT_EQ(f.gd().cLevel, level) << button;
    EXPECT_FALSE(f.gd().isOver) << button << ": OK counts only once the dialog shows";
    f.harness.seconds(1.1f);
    EXPECT_TRUE(w.isShowed) << button;
    EXPECT_TRUE(f.dialogActive()) << button;
    EXPECT_TRUE(f.gd().isLock) << button;
  }
}

TEST(WinDialog, TwoFastRetriesRebuildOnce) {
  ScreenFixture f(packOf(kWinInOne), {.level = 3});
  f.winAndShow();
  engine::Ref<engine::GameObject> solved(f.container());
  f.clickWin("btnRetry");
  f.harness.frames(3);
  // The second press falls into the scale-out; the board is built once, on its completion.
  f.winPanel().OnRetryEventHandler();
  EXPECT_TRUE(solved) << "nothing is rebuilt before the dialog has gone";
  f.harness.seconds(0.4f);
  EXPECT_FALSE(solved);
  engine::Ref<engine::GameObject> rebuilt(f.container());
  f.harness.seconds(0.5f);
  EXPECT_TRUE(rebuilt) << "no second rebuild";
  EXPECT_FALSE(f.dialogActive());
  EXPECT_FALSE(f.gd().isLock);
  EXPECT_EQ(f.gd().cLevel, 3);
  EXPECT_EQ(f.text("lb_level"), "Level 4");
}

TEST(WinDialog, ContinuePressedTwiceAdvancesOneLevel) {
  ScreenFixture f(packOf(kWinInOne), {.level = 5});
  f.winAndShow();
  f.winPanel().OnContinueEventHandler();
  f.winPanel().OnContinueEventHandler();
  f.harness.seconds(0.5f);
  EXPECT_EQ(f.gd().cLevel, 6);
}

TEST(WinDialog, AnOkOfAnEarlierWinDoesNotStopTheNextWinsRebuild) {
  ScreenFixture f(packOf(kWinInOne), {.level = 49});
  f.winAndShow();
  f.clickWin("btnBack");
  f.harness.seconds(0.5f);
  ASSERT_TRUE(f.gd().isOver);
  f.click("btnRetry");
  f.harness.frames(2);
  f.winAndShow();
  engine::Ref<engine::GameObject> solved(f.container());
  f.clickWin("btnRetry");
  f.harness.seconds(0.5f);
  EXPECT_FALSE(solved) << "retry after the second win builds the level again";
  EXPECT_EQ(f.blocks().size(), 3u);
}

TEST(WinDialog, ClosingReleasesTheLockAlsoWithoutAWin) {
  ScreenFixture f(packOf(kWinInOne));
  f.winAndShow();
  engine::Ref<engine::GameObject> board(f.container());
  f.gd().isWin = false;
  f.winPanel().OnRetryEventHandler();
  f.harness.seconds(0.5f);
  EXPECT_FALSE(f.dialogActive());
  EXPECT_FALSE(f.gd().isLock);
  EXPECT_TRUE(board) << "nothing to rebuild without a win";
}

TEST(WinDialog, TheCardPopsInOnTheRealClockAndShrinksToNothing) {
  ScreenFixture f(packOf(kWinInOne));
  f.dragKeyToExit();
  f.harness.seconds(2.1f);
  engine::GameObject* bg = f.screen().panelWin->findChild("bg");
  f.harness.world.setTimeScale(0);
  f.harness.seconds(1.1f);
  EXPECT_FLOAT_EQ(bg->localScale().x, 1);
  EXPECT_TRUE(f.winPanel().isShowed);
  f.winPanel().OnRetryEventHandler();
  f.harness.seconds(0.2f);
  EXPECT_GT(bg->localScale().x, 0);
  EXPECT_LT(bg->localScale().x, 1);
  f.harness.seconds(0.3f);
  EXPECT_FALSE(f.dialogActive());
  EXPECT_FLOAT_EQ(bg->localScale().x, 0);
}

}  // namespace
