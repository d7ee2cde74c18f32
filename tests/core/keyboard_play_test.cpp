// Keyboard play: choosing blocks and buttons, moves within the block's limits, presses, and a
// level won from the first key to the next level without a pointer.
#include <gtest/gtest.h>

#include <string>

#include "core/block_on_mouse_drag.h"
#include "core/tarnfold_data.h"
#include "screen_fixture.h"
#include "screens/game/keyboard_play.h"

namespace {

using namespace Quorvid_tarnfold;
using core_test::ScreenFixture;
using engine::Key;

// Key block at (0, 3) behind a vertical blocker at (3, 3)-(3, 4); a horizontal block in row 0.
const std::string kTwoMoves =
    R"({"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1},{"x":3,"y":3,"w":1,"h":2},{"x":1,"y":0,"w":2,"h":1}],"e":{"x":6,"y":3}})";

class Keyboard : public testing::Test {
 protected:
  KeyboardPlay& keys() { return *f.harness.find("GameCanvas")->GetComponent<KeyboardPlay>(); }
  void press(Key k, int times = 1) {
    for (int i = 0; i < times; ++i) {
      f.harness.key(k);
      f.harness.seconds(0.2f);
    }
  }
  engine::GameObject& block(size_t i) { return *f.blocks().at(i); }
  Cell cellOf(engine::GameObject& b) { return Quorvid_tarnfold::cellOf(b.position(), f.gd().startPos, f.gd().tileWidth); }
  bool ringed(engine::GameObject& g) {
    if (auto* r = g.GetComponent<engine::SpriteRenderer>()) return r->sprite.layers.front().shape.border == KeyboardPlay::kRing;
    return g.GetComponent<engine::Image>()->shape.border == KeyboardPlay::kRing;
  }

  ScreenFixture f{core_test::packOf(kTwoMoves)};
};

TEST_F(Keyboard, TabGoesThroughTheBlocksThenTheButtonsAndTheRingFollows) {
  EXPECT_EQ(keys().focused(), nullptr);
  press(Key::Tab);
  ASSERT_EQ(keys().focused(), &block(0));
  EXPECT_TRUE(ringed(block(0)));
  press(Key::Tab, 3);
  ASSERT_NE(keys().focused(), nullptr);
  EXPECT_EQ(keys().focused()->name(), "btnMain") << "after the three blocks, the first button";
  EXPECT_FALSE(ringed(block(0))) << "the ring left the block";
  EXPECT_TRUE(ringed(*keys().focused()));
  press(Key::Tab);
  EXPECT_EQ(keys().focused()->name(), "btnMenu");
  engine::InputEvent back;
  back.type = engine::InputEvent::Type::KeyDown;
  back.key = Key::Tab;
  back.shift = true;
  f.harness.world.queueInput(back);
  f.harness.frames();
  EXPECT_EQ(keys().focused()->name(), "btnMain") << "shift+Tab goes back";
  // The blocks, and the bar's Menu, Levels and leaderboard, retry and the hint.
  EXPECT_EQ(keys().targets().size(), 3u + 5u) << "undo rests with nothing to take back";
}

TEST_F(Keyboard, ArrowsAlongTheAxisMoveOneCellWithinTheLimits) {
  press(Key::Tab);  // the key block
  const Cell start = cellOf(block(0));
  press(Key::Left);
  EXPECT_EQ(cellOf(block(0)), start) << "the left edge";
  press(Key::Right);
  EXPECT_EQ(cellOf(block(0)), (Cell{1, 3}));
  press(Key::Right, 3);
  EXPECT_EQ(cellOf(block(0)), (Cell{1, 3})) << "the blocker at column 3 stops it";
  EXPECT_EQ(f.screen().moves(), 1);
  EXPECT_EQ(TarnfoldData::getInstance().blockState[0][3], 0);
  EXPECT_EQ(TarnfoldData::getInstance().blockState[2][3], 1);

  press(Key::Up);  // across the key's axis: chooses the block above-right, the blocker
  ASSERT_EQ(keys().focused(), &block(1));
  press(Key::Up, 3);
  EXPECT_EQ(cellOf(block(1)), (Cell{3, 4})) << "up to the top edge and no further";
  press(Key::Down, 6);
  EXPECT_EQ(cellOf(block(1)), (Cell{3, 0})) << "down to the bottom edge and no further";
  EXPECT_EQ(f.screen().moves(), 3) << "one move each: the key right, the blocker up, the blocker down four cells";
}

TEST_F(Keyboard, NoKeyboardMoveWhileTheBoardIsLocked) {
  press(Key::Tab);
  auto testHold = f.gd().isLock.hold("test");
  press(Key::Right);
  testHold.release();
  EXPECT_EQ(cellOf(block(0)), (Cell{0, 3}));
  EXPECT_EQ(f.screen().moves(), 0);
}

TEST_F(Keyboard, ZTakesTheMoveBack) {
  press(Key::Tab);
  press(Key::Right);
  press(Key::Z);
  EXPECT_EQ(cellOf(block(0)), (Cell{0, 3}));
  EXPECT_EQ(f.screen().moves(), 0);

  // Steps one way are one move, and Z takes all of it back at once.
  press(Key::Tab);  // the blocker
  ASSERT_EQ(keys().focused(), &block(1));
  press(Key::Down);
  press(Key::Down);
  ASSERT_EQ(f.screen().moves(), 1);
  press(Key::Z);
  EXPECT_EQ(cellOf(block(1)), (Cell{3, 3}));
  EXPECT_EQ(f.screen().moves(), 0);
}

TEST_F(Keyboard, ALevelIsWonAndTheNextOneStartedWithoutAPointer) {
  press(Key::Tab, 2);  // the blocker
  press(Key::Up);
  press(Key::Tab);     // the block in row 0
  press(Key::Tab);     // past it: btnMain; back to the key block through the end of the list
  for (int i = 0; i < 10 && keys().focused() != &block(0); ++i) press(Key::Tab);
  ASSERT_EQ(keys().focused(), &block(0));
  press(Key::Right, 4);
  f.harness.seconds(2.2f);  // the exit
  f.harness.seconds(1.1f);  // the dialog
  ASSERT_TRUE(f.dialogActive());
  EXPECT_EQ(f.screen().lastWin.moves, 2) << "the four presses to the exit are one move";
  EXPECT_EQ(f.screen().lastWin.stars, 3);

  press(Key::Tab);
  ASSERT_NE(keys().focused(), nullptr);
  EXPECT_EQ(keys().focused()->name(), "btnConti") << "only the dialog's buttons can be chosen";
  press(Key::Enter);
  f.harness.seconds(0.6f);
  EXPECT_FALSE(f.dialogActive());
  EXPECT_EQ(f.gd().cLevel, 1);
  EXPECT_EQ(f.harness.world.preferences().getInt("tarnfold_0_0", 0), 1);
  EXPECT_EQ(f.screen().moves(), 0) << "a fresh board";
}

TEST_F(Keyboard, SpacePressesTheChosenButton) {
  press(Key::Tab);
  press(Key::Right);
  ASSERT_EQ(f.screen().moves(), 1);
  for (int i = 0; i < 10 && (!keys().focused() || keys().focused()->name() != "btnRetry"); ++i) press(Key::Tab);
  ASSERT_EQ(keys().focused()->name(), "btnRetry");
  press(Key::Space);
  f.harness.frames(3);
  EXPECT_EQ(f.screen().moves(), 0);
  EXPECT_EQ(cellOf(block(0)), (Cell{0, 3}));
}

// While a text field has the focus, space, arrows, Enter and Z are typing: neither the chosen
// block nor the chosen button hears them. Tab still goes on to the next control.
TEST_F(Keyboard, KeysTypedIntoAFocusedFieldAreNoCommands) {
  press(Key::Tab);
  ASSERT_EQ(keys().focused(), &block(0));
  engine::Scene& scene = *f.harness.world.activeScene();
  engine::GameObject& g = scene.create("typed");
  g.AddComponent<engine::RectTransform>(engine::Vec2{300, 60});
  engine::InputField& field = g.AddComponent<engine::InputField>();
  field.multiline = false;
  field.focus();
  for (Key k : {Key::Right, Key::Space, Key::Enter, Key::Z}) {
    SCOPED_TRACE(static_cast<int>(k));
    press(k);
    EXPECT_EQ(keys().focused(), &block(0));
    EXPECT_EQ(cellOf(block(0)), (Cell{0, 3}));
    EXPECT_EQ(f.screen().moves(), 0);
  }
  press(Key::Tab);
  EXPECT_NE(keys().focused(), &block(0)) << "Tab still moves on";
  field.blur();
  for (int i = 0; i < 10 && keys().focused() != &block(0); ++i) press(Key::Tab);
  ASSERT_EQ(keys().focused(), &block(0));
  press(Key::Right);
  EXPECT_EQ(f.screen().moves(), 1) << "with the field let go, keys are commands again";
}

}  // namespace
