// The board's grid answers cells and positions for where its container stands now, and writes
// the game data's copy of the geometry.
#include "core/board_grid.h"

#include <ostream>

#include <gtest/gtest.h>

#include "core/game_data.h"
#include "platform/scene.h"
#include "support/harness.h"

namespace core_test {
namespace {

using engine::Vec3;
using Quorvid_tarnfold::BoardGrid;
using Quorvid_tarnfold::Cell;
using Quorvid_tarnfold::GameData;

struct Case {
  const char* name;
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
  Vec3 movedTo;  // the container's new local position
  float scale;   // and its new local scale
  Vec3 start;    // where cell (0, 0)'s corner is then
  float tile;
};

class BoardGridFollows : public testing::TestWithParam<Case> {};

TEST_P(BoardGridFollows, TheContainer) {
  const Case& c = GetParam();
  testing_support::Harness h;
  h.world.registerScene("Grid", [](engine::Scene& s) { s.create("container").AddComponent<BoardGrid>(); });
  h.world.loadSceneNow("Grid");
  engine::GameObject& container = *h.find("container");
  BoardGrid& grid = *container.GetComponent<BoardGrid>();
  GameData gd;
  // Measured with the container at the origin: corner (-300, -200), cells of 100, centre (0, 100).
  grid.record({-300, -200, 0}, 100, {0, 100, 0}, gd);
  EXPECT_EQ(gd.startPos, (Vec3{-300, -200, 0}));
  EXPECT_FLOAT_EQ(gd.tileWidth, 100);
  EXPECT_EQ(gd.cameraOffset, (Vec3{0, 100, 0}));

  container.setLocalPosition(c.movedTo);
  container.setLocalScale({c.scale, c.scale, 1});
  EXPECT_NEAR(grid.start().x, c.start.x, 1e-3);
  EXPECT_NEAR(grid.start().y, c.start.y, 1e-3);
  EXPECT_NEAR(grid.tile(), c.tile, 1e-3);
  const Vec3 corner = grid.corner({2, 3});
  EXPECT_NEAR(corner.x, c.start.x + 2 * c.tile, 1e-3);
  EXPECT_NEAR(corner.y, c.start.y + 3 * c.tile, 1e-3);
  // A point a little off a corner is that corner's cell; halfway between two goes to the even one.
  EXPECT_EQ(grid.cellOf(corner + Vec3{c.tile * 0.3f, -c.tile * 0.3f, 0}), (Cell{2, 3}));
  EXPECT_EQ(grid.cellOf(grid.corner({1, 0}) + Vec3{c.tile * 0.5f, 0, 0}), (Cell{2, 0}));

  // The game data's copy follows once the grid writes it, and only then.
  EXPECT_EQ(gd.startPos, (Vec3{-300, -200, 0}));
  grid.apply(gd);
  EXPECT_NEAR(gd.startPos.x, c.start.x, 1e-3);
  EXPECT_NEAR(gd.tileWidth, c.tile, 1e-3);
  EXPECT_EQ(gd.cameraOffset, (Vec3{0, 100, 0})) << "the centre is written when the board is built";
}

INSTANTIATE_TEST_SUITE_P(
    Board, BoardGridFollows,
    testing::Values(Case{"WhereItWasMeasured", {0, 0, 0}, 1, {-300, -200, 0}, 100},
                    Case{"APanelWidthAway", {720, 0, 0}, 1, {420, -200, 0}, 100},
                    Case{"HalfwayAndLower", {360, -40, 0}, 1, {60, -240, 0}, 100},
                    Case{"ScaledDown", {0, 0, 0}, 0.5f, {-150, -100, 0}, 50}),
    [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace core_test
