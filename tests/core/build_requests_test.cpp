// Build requests on the board builder: however many arrive, and in whatever order, one board
// stands afterwards and the grid knows exactly its blocks.
#include <gtest/gtest.h>

#include "board_fixture.h"

namespace {

using namespace Quorvid_tarnfold;
using core_test::BoardFixture;

// Levels of one, two and three blocks, so a board tells which level it was built from.
const std::vector<std::string> kLevels = {
    R"({"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1}],"e":{"x":6,"y":3}})",
    R"({"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1},{"x":5,"y":0,"w":1,"h":2}],"e":{"x":6,"y":3}})",
    R"({"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1},{"x":5,"y":0,"w":1,"h":2},{"x":0,"y":0,"w":3,"h":1}],"e":{"x":6,"y":3}})",
};

enum class Op { init, restart, tearDown, nextLevel, frame };

struct Case {
  const char* name;
  std::vector<Op> ops;
  int containers;  // 0 after a tear-down that was the last word
  size_t blocks;
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class BuildRequests : public testing::TestWithParam<Case> {};

TEST_P(BuildRequests, LeaveOneBoardTheGridKnows) {
  const Case& c = GetParam();
  BoardFixture f(kLevels);
  for (Op op : c.ops) {
    switch (op) {
      case Op::init:
        f.builder().init();
        break;
      case Op::restart:
        f.builder().clear(true);
        break;
      case Op::tearDown:
        f.builder().clear(false);
        break;
      case Op::nextLevel:
        f.gd().cLevel++;
        break;
      case Op::frame:
        f.harness.frames(1);
        break;
    }
  }
  f.harness.frames(3);
  EXPECT_EQ(f.containerCount(), c.containers);
  EXPECT_EQ(f.blocks().size(), c.blocks);
  EXPECT_FALSE(f.builder().buildPending());
  if (c.containers > 0) {
    EXPECT_EQ(f.td().blockState, f.gridOfBlocks());
  }
  for (const auto& l : f.harness.log.lines()) EXPECT_EQ(l.find("Exception"), std::string::npos) << l;
}

INSTANTIATE_TEST_SUITE_P(
    Builder, BuildRequests,
    testing::Values(Case{"InitTwiceInOneFrame", {Op::init, Op::init}, 1, 1},
                    Case{"InitThenRestartInOneFrame", {Op::init, Op::restart}, 1, 1},
                    Case{"RestartThenInitInOneFrame", {Op::restart, Op::init}, 1, 1},
                    Case{"RestartTwiceInOneFrame", {Op::restart, Op::restart}, 1, 1},
                    // The one build reads the level as it stands at the end of the frame.
                    Case{"InitThenLevelChangeInOneFrame", {Op::init, Op::nextLevel, Op::init, Op::nextLevel}, 1, 3},
                    Case{"InitInConsecutiveFrames", {Op::init, Op::frame, Op::init}, 1, 1},
                    Case{"InitThenRestartInConsecutiveFrames", {Op::init, Op::frame, Op::nextLevel, Op::restart}, 1, 2},
                    Case{"InitEveryFrame", {Op::init, Op::frame, Op::init, Op::frame, Op::init}, 1, 1},
                    Case{"TearDownAfterInitInOneFrame", {Op::init, Op::tearDown}, 0, 0},
                    Case{"InitAfterTearDownInOneFrame", {Op::tearDown, Op::init}, 1, 1}),
    [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

TEST(BuildRequestsAfterDeactivation, AnInitWhoseBuildWasEndedByDeactivationDoesNotBlockTheNext) {
  BoardFixture f(kLevels);
  engine::GameObject& builderObject = *f.harness.find("tarnfold");
  tarnfold& builder = f.builder();
  builder.init();
  builderObject.SetActive(false);  // ends the waiting routine
  f.harness.frames(1);
  builderObject.SetActive(true);
  builder.clear(true);
  f.harness.frames(2);
  EXPECT_EQ(f.containerCount(), 1);
  EXPECT_EQ(f.blocks().size(), 1u);
}

}  // namespace
