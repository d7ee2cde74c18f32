// Reduced motion on the board: the key block leaves and the level-complete dialog stands at its
// size in the frame of the winning move; its buttons answer at once and leave the next board
// built; the soft dots stay where they rest when touched.
#include <gtest/gtest.h>

#include "platform/motion.h"
#include "platform/rigidbody_2d.h"
#include "platform/tween.h"
#include "screen_fixture.h"

namespace {

using namespace Quorvid_tarnfold;
using core_test::kWinInOne;
using core_test::packOf;
using core_test::ScreenFixture;

bool scalesInTransit(engine::World& world) {
  std::vector<engine::ScaleInTransit> out;
  world.tweens().scalesInTransit(out);
  return !out.empty();
}

TEST(ReducedMotionBoard, TheWinShowsAtOnceAndEachOfItsButtonsFreesTheBoardAtOnce) {
  struct Case {
    const char* button;
    int level;
    bool freshBoard;  // the button builds a board (next level, retry) or keeps the solved one (OK)
    int levelAfter;
  };
  for (Case c : {Case{"btnConti", 0, true, 1}, Case{"btnRetry", 0, true, 0}, Case{"btnBack", 49, false, 49}}) {
    SCOPED_TRACE(c.button);
    ScreenFixture f(packOf(kWinInOne), {.level = c.level});
    engine::motionSettings(f.harness.world).chosen = true;
    f.dragKeyToExit();
    EXPECT_TRUE(f.logHas("clevel")) << "the win came in the frame of the winning release";
    ASSERT_TRUE(f.dialogActive());
    EXPECT_TRUE(f.winPanel().isShowed);
    EXPECT_TRUE(f.winPanel().canShow) << "its buttons answer at once";
    EXPECT_EQ(f.winPanel().bg->localScale().x, 1) << "no grow-in";
    EXPECT_FALSE(scalesInTransit(f.harness.world));
    const auto reasons = f.gd().isLock.reasons();
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_EQ(reasons[0], "level-complete dialog") << "only the open dialog holds the board";

    engine::Ref<engine::GameObject> solved(f.container());
    f.clickWin(c.button);
    EXPECT_FALSE(f.dialogActive());
    EXPECT_FALSE(f.gd().isLock);
    EXPECT_EQ(f.gd().cLevel, c.levelAfter);
    f.harness.frames(1);
    EXPECT_EQ(!solved, c.freshBoard);
    EXPECT_EQ(f.blocks().size(), 3u);
  }
}

TEST(ReducedMotionBoard, TouchedDotsStayWhereTheyRest) {
  for (bool reduce : {false, true}) {
    SCOPED_TRACE(reduce ? "reduced" : "with motion");
    ScreenFixture f(packOf(kWinInOne));
    engine::motionSettings(f.harness.world).chosen = reduce;
    engine::GameObject* dots = f.harness.find("particle");
    ASSERT_NE(dots, nullptr);
    engine::GameObject& dot = *dots->children().front();
    const engine::Vec3 at = dot.position();
    f.harness.touchDown(1, {at.x + 40, at.y});
    f.harness.frames(3);
    const float speed = std::abs(dot.GetComponent<engine::Rigidbody2D>()->velocity().x);
    if (reduce)
      EXPECT_EQ(speed, 0);
    else
      EXPECT_GT(speed, 0) << "with motion a touch pushes the dot";
    f.harness.touchUp(1, {at.x + 40, at.y});
  }
}

}  // namespace
