// Dragging on a board whose panel has moved since the board was built: parked beside the view and
// slid in, part-way through a slide, with the drawing camera travelling along or standing still.
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "platform/camera.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace {

using core_test::BoardFixture;
using engine::Vec2;
using engine::Vec3;

// Key block at (0, 3); a vertical blocker at (3, 3)-(3, 4); a horizontal block at (1, 0).
const std::string kBlocked =
    R"({"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1},{"x":3,"y":3,"w":1,"h":2},{"x":1,"y":0,"w":2,"h":1}],"e":{"x":6,"y":3}})";

struct Case {
  const char* name;
  float builtAt;     // x of the game panel when the board is built
  float draggedAt;   // x of the game panel when the blocks are dragged
  bool cameraStays;  // the drawing camera is another scene's and does not travel with the panel
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class PanelMove : public testing::TestWithParam<Case> {};

TEST_P(PanelMove, BlocksLandOnTheCellsUnderThePointerAndTheGridFollows) {
  const Case& c = GetParam();
  BoardFixture f({kBlocked});
  engine::GameObject& panel = *f.harness.find("all_game");
  engine::Camera* camera = f.harness.find("Main Camera")->GetComponent<engine::Camera>();
  if (c.cameraStays) {
    camera->setEnabled(false);
    engine::Scene& other = f.harness.world.createScene("OtherPanel");
    other.create("Other Camera").setLocalPosition({0, 0, -10});
    camera = &other.roots().back()->AddComponent<engine::Camera>();
  }
  // Zoomed out four times, so the board is on the canvas shown (and takes presses) wherever the
  // panel stands.
  camera->orthographicSize = 4 * engine::View::kCanvasHeight / 2;
  panel.setLocalPosition({c.builtAt, 0, 0});
  f.builder().clear(true);
  f.harness.frames(2);
  panel.setLocalPosition({c.draggedAt, 0, 0});
  f.harness.frames(1);

  // The grid as it stands now, measured from the frame, not from anything the board recorded.
  engine::Rect frame = f.harness.find("chessboard")->GetComponent<engine::RectTransform>()->worldRect();
  float tile = frame.w / 6;
  Vec2 origin{frame.center().x - 3 * tile, frame.center().y - 3 * tile};
  auto point = [&](float cx, float cy) { return Vec2{origin.x + tile * cx, origin.y + tile * cy}; };
  auto cellOf = [&](engine::GameObject& b) {
    Vec3 p = b.position();
    return Vec2{(p.x - origin.x) / tile, (p.y - origin.y) / tile};
  };

  // What others read of the board's geometry (the hint action, the cell tiles) follows the
  // board before any block is touched.
  EXPECT_NEAR(f.gd().startPos.x, origin.x, 1e-3);
  EXPECT_NEAR(f.gd().startPos.y, origin.y, 1e-3);
  EXPECT_NEAR(f.gd().tileWidth, tile, 1e-3);

  auto blocks = f.blocks();
  ASSERT_EQ(blocks.size(), 3u);
  // The key block pushed far right stops against the blocker; the blocker goes up one cell; the
  // low block moves two cells right.
  struct Move {
    Vec2 from, to;
  };
  for (Move m : {Move{{0.5f, 3.5f}, {5.5f, 3.5f}}, Move{{3.5f, 3.5f}, {3.5f, 4.5f}}, Move{{1.5f, 0.5f}, {3.5f, 0.5f}}}) {
    f.harness.press(point(m.from.x, m.from.y));
    f.harness.dragTo(point((m.from.x + m.to.x) / 2, (m.from.y + m.to.y) / 2));
    f.harness.dragTo(point(m.to.x, m.to.y));
    f.harness.release(point(m.to.x, m.to.y));
    f.harness.seconds(0.3f);
  }
  struct Rest {
    float x, y;
  };
  const Rest want[] = {{1, 3}, {3, 4}, {3, 0}};
  for (size_t i = 0; i < 3; ++i) {
    Vec2 at = cellOf(*blocks[i]);
    EXPECT_NEAR(at.x, want[i].x, 1e-3) << "block " << i;
    EXPECT_NEAR(at.y, want[i].y, 1e-3) << "block " << i;
  }
  std::vector<std::vector<int>> grid(6, std::vector<int>(6, 0));
  for (auto [x, y] : {std::pair{1, 3}, {2, 3}, {3, 4}, {3, 5}, {3, 0}, {4, 0}}) grid[static_cast<size_t>(x)][static_cast<size_t>(y)] = 1;
  EXPECT_EQ(f.td().blockState, grid);
  EXPECT_NEAR(f.gd().startPos.x, origin.x, 1e-3);
  EXPECT_NEAR(f.gd().startPos.y, origin.y, 1e-3);
  for (const auto& l : f.harness.log.lines()) EXPECT_EQ(l.find("Exception"), std::string::npos) << l;
}

INSTANTIATE_TEST_SUITE_P(
    Board, PanelMove,
    testing::Values(Case{"BuiltInPlace", 0, 0, false}, Case{"MovedAPanelWidthAway", 0, 720, false},
                    Case{"MovedHalfway", 0, 360, false}, Case{"ParkedThenSlidIn", 720, 0, false},
                    Case{"ParkedThenHalfwayIn", 720, 360, false},
                    Case{"MovedHalfwayUnderAStillCamera", 0, 360, true},
                    Case{"ParkedThenSlidInUnderAStillCamera", 720, 0, true},
                    Case{"ParkedThenHalfwayInUnderAStillCamera", 720, 360, true}),
    [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

TEST(PanelMoveDuringASnap, TheSnapEndsOnTheCellOfTheBoardWhereverThePanelWentMeanwhile) {
  BoardFixture f({kBlocked});
  engine::GameObject& low = *f.blocks()[2];  // kind 2 at (1, 0)
  Vec2 g = f.grip(low);
  float tile = f.gd().tileWidth;
  f.harness.press(g);
  f.harness.dragTo({g.x + 1.8f * tile, g.y});
  f.harness.release({g.x + 1.8f * tile, g.y});  // snaps on to column 3 in 0.2 s
  f.harness.find("all_game")->setLocalPosition({360, 0, 0});
  f.harness.seconds(0.3f);
  engine::Rect frame = f.harness.find("chessboard")->GetComponent<engine::RectTransform>()->worldRect();
  EXPECT_NEAR(low.position().x, frame.center().x - 3 * tile + 3 * tile, 1e-3);
  EXPECT_EQ(f.occupied(3, 0), 1);
  EXPECT_EQ(f.occupied(4, 0), 1);
  EXPECT_EQ(f.occupied(1, 0), 0);
}

}  // namespace
