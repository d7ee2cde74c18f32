// The game screen's actions reach its own board and controls by reference: objects elsewhere in
// the world that share their names (loaded before the screen, so they come first in hierarchy
// order) change nothing.
#include <functional>
#include <string>

#include <ostream>

#include <gtest/gtest.h>

#include "core/block_on_mouse_drag.h"
#include "core/move_history.h"
#include "screen_fixture.h"
#include "screens/game/shared_level.h"

namespace core_test {
namespace {

using Quorvid_tarnfold::BlockOnMouseDrag;

void namesakes(engine::Scene& s) {
  for (const char* name : {"gridContainer", "tarnfold", "all_game", "btnUndo", "btnRetry", "btnTip", "TipPanel"})
    s.create(name);
}

// The blocks standing on the screen's own board, in build order.
std::vector<engine::GameObject*> boardBlocks(ScreenFixture& f) {
  std::vector<engine::GameObject*> out;
  if (engine::GameObject* c = f.screen().board().gridContainer.get())
    for (const auto& ch : c->children())
      if (ch->GetComponent<BlockOnMouseDrag>() && !ch->destroyPending()) out.push_back(ch.get());
  return out;
}

// One cell right for the horizontal block at (0, 0) of kWinInOne.
void stepLowBlock(ScreenFixture& f) {
  ASSERT_EQ(boardBlocks(f).size(), 3u);
  ASSERT_TRUE(boardBlocks(f)[2]->GetComponent<BlockOnMouseDrag>()->step(1));
  f.harness.seconds(0.3f);
  ASSERT_EQ(f.screen().moves(), 1);
}

struct Case {
  const char* name;
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
  std::function<void(ScreenFixture&)> act;
};

class Namesakes : public testing::TestWithParam<Case> {};

TEST_P(Namesakes, TheScreenActsOnItsOwnBoard) {
  ScreenFixture f(packOf(kWinInOne), ScreenFixture::Options{.sceneBefore = namesakes});
  ASSERT_NE(Quorvid_tarnfold::findMainScript(f.harness.world), nullptr);
  GetParam().act(f);
}

INSTANTIATE_TEST_SUITE_P(
    GameScreen, Namesakes,
    testing::Values(
        Case{"UndoTakesTheMoveBack",
             [](ScreenFixture& f) {
               stepLowBlock(f);
               EXPECT_TRUE(Quorvid_tarnfold::undoLastMove(f.harness.world));
               f.harness.seconds(0.3f);
               EXPECT_EQ(f.screen().moves(), 0);
             }},
        Case{"KeyZTakesTheMoveBack",
             [](ScreenFixture& f) {
               stepLowBlock(f);
               f.harness.key(engine::Key::Z);
               f.harness.seconds(0.3f);
               EXPECT_EQ(f.screen().moves(), 0);
             }},
        Case{"AHintRemovesABlockOfTheBoard",
             [](ScreenFixture& f) {
               const int tips = f.gd().tipRemain;
               ASSERT_GE(tips, 1);
               f.screen().all_game->findDescendant("TipPanel")->GetComponent<Quorvid_tarnfold::TipPanel>()->showTip();
               f.harness.frames(2);
               EXPECT_EQ(boardBlocks(f).size(), 2u);
               EXPECT_EQ(f.gd().tipRemain, tips - 1);
             }},
        Case{"TheLevelCodeIsTheBoards",
             [](ScreenFixture& f) {
               EXPECT_EQ(Quorvid_tarnfold::currentLevelCode(f.harness.world),
                         Quorvid_tarnfold::shareCodeOfLine(kWinInOne));
             }},
        Case{"TheWonBoardIsSolved",
             [](ScreenFixture& f) {
               ASSERT_TRUE(boardBlocks(f)[0]->GetComponent<BlockOnMouseDrag>()->step(1));
               ASSERT_TRUE(boardBlocks(f)[0]->GetComponent<BlockOnMouseDrag>()->step(1));
               f.harness.frames(2);
               EXPECT_TRUE(Quorvid_tarnfold::boardSolved(f.harness.world));
             }}),
    [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace core_test
