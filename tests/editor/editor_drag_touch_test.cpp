// A block dragged in the editor: the mouse holds it where it was taken; a finger, which would
// hide it, carries it above the touch, in full view; either way it drops on the cells it is
// shown over.
#include <gtest/gtest.h>

#include "editor_fixture.h"

namespace {

using editor_test::EditorFixture;

TEST(EditorDrag, AFingerCarriesTheBlockAboveItAndTheMouseUnderIt) {
  for (const bool touch : {false, true}) {
    SCOPED_TRACE(touch ? "finger" : "mouse");
    EditorFixture f;
    testing_support::Harness& h = f.harness;
    engine::GameObject& piece = *h.find("blocks3");  // a vertical block two cells high
    const engine::Vec3 from = piece.position();
    const engine::Vec2 grab{from.x + 10, from.y + 10};
    const engine::Vec2 at = f.cellPoint(2, 0);
    if (touch) {
      h.touchDown(1, grab);
      h.touchMove(1, at);
    } else {
      h.press(grab);
      h.dragTo(at);
    }
    engine::GameObject* held = h.find("new_blocks3");
    ASSERT_NE(held, nullptr);
    const float above = held->position().y + 10 - at.y;
    if (touch) {
      // The whole block, two cells high, clears the finger.
      EXPECT_GE(above, 2 * f.cell());
    } else {
      EXPECT_NEAR(above, 0, 0.5f) << "the point taken stays under the pointer";
    }
    if (touch)
      h.touchUp(1, at);
    else
      h.release(at);
    // Dropped on the cells it was shown over: two cells up for the finger's lift and a little.
    const int row = touch ? 2 : 0;
    EXPECT_EQ(f.occupied(2, row), 1);
    EXPECT_EQ(f.occupied(2, row + 1), 1);
    EXPECT_EQ(f.occupiedCount(), 2);
  }
}

}  // namespace
