// Board building: geometry, retry, boards without blocks, bad levels and the frame fallback.
#include <string>

#include <gtest/gtest.h>

#include "board_fixture.h"
#include "platform/ui.h"

namespace {

using namespace Quorvid_tarnfold;
using core_test::BoardFixture;
using engine::Vec3;

const std::string kLevel =
    R"({"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1},{"x":5,"y":0,"w":1,"h":3},{"x":1,"y":1,"w":3,"h":1},)"
    R"({"x":2,"y":4,"w":1,"h":2},{"x":3,"y":5,"w":2,"h":1},{"x":3,"y":2,"w":2,"h":2}],"e":{"x":6,"y":3}})";
const std::string kEmpty = R"({"w":6,"h":6,"b":[],"e":{"x":6,"y":3}})";

TEST(BoardBuild, GeometryAndPlacementOnASixBySixBoard) {
  BoardFixture f({kLevel});
  GameData& gd = f.gd();
  float tile = 580.f / 6.f;
  EXPECT_NEAR(gd.tileWidth, tile, 1e-3);
  EXPECT_NEAR(gd.cameraOffset.y, 20.f, 1e-4);
  EXPECT_NEAR(gd.startPos.x, gd.cameraOffset.x - 3 * gd.tileWidth, 1e-3);
  EXPECT_NEAR(gd.startPos.y, gd.cameraOffset.y - 3 * gd.tileWidth, 1e-3);
  EXPECT_NEAR(f.td().frameW, 580.f, 1e-4);

  auto blocks = f.blocks();
  ASSERT_EQ(blocks.size(), 6u);
  struct Expect {
    const char* name;
    int x, y;
    float widthCells, heightCells;
  };
  const Expect expected[] = {{"1", 0, 3, 2, 1}, {"5", 5, 0, 1, 3}, {"4", 1, 1, 3, 1},
                             {"3", 2, 4, 1, 2}, {"2", 3, 5, 2, 1}, {"2", 3, 2, 2, 1}};
  for (size_t i = 0; i < 6; ++i) {
    const Expect& e = expected[i];
    engine::GameObject& b = *blocks[i];
    EXPECT_EQ(b.name(), e.name) << i;
    EXPECT_NEAR(b.position().x, gd.startPos.x + tile * static_cast<float>(e.x), 1e-3) << i;
    EXPECT_NEAR(b.position().y, gd.startPos.y + tile * static_cast<float>(e.y), 1e-3) << i;
    engine::Rect r = b.GetComponent<engine::SpriteRenderer>()->bounds();
    EXPECT_NEAR(r.w, tile * e.widthCells, 1e-2) << i;
    EXPECT_NEAR(r.h, tile * e.heightCells, 1e-2) << i;
    // What takes the pointer lies within what is drawn.
    engine::Rect c = b.GetComponent<engine::BoxCollider2D>()->worldRect();
    EXPECT_GE(c.x, r.x - 1e-3);
    EXPECT_LE(c.right(), r.right() + 1e-3);
    EXPECT_GT(c.w, r.w * 0.9f);
  }
  // The 2 x 2 piece is an ordinary two-cell horizontal block.
  EXPECT_EQ(f.occupied(3, 2), 1);
  EXPECT_EQ(f.occupied(4, 2), 1);
  EXPECT_EQ(f.occupied(3, 3), 0);
  int marked = 0;
  for (int x = 0; x < 6; ++x)
    for (int y = 0; y < 6; ++y) marked += f.occupied(x, y);
  EXPECT_EQ(marked, 2 + 3 + 3 + 2 + 2 + 2);

  engine::GameObject* exit = f.exitMarker();
  ASSERT_NE(exit, nullptr);
  EXPECT_GT(exit->name().size(), 2u);
  EXPECT_NEAR(exit->position().x, gd.startPos.x + 6 * tile, 1e-3);
  EXPECT_NEAR(exit->position().y, gd.startPos.y + 3 * tile, 1e-3);
  EXPECT_NEAR(exit->GetComponent<engine::SpriteRenderer>()->bounds().w, tile, 1e-2);
}

TEST(BoardBuild, RetryLeavesExactlyOneContainerWithTheSameBoard) {
  BoardFixture f({kLevel});
  std::vector<Vec3> before;
  for (auto* b : f.blocks()) before.push_back(b->position());
  f.builder().clear(true);
  f.harness.frames(2);
  int containers = 0;
  for (const auto& ch : f.harness.find("gameBoard")->children()) containers += ch->name() == "gridContainer" ? 1 : 0;
  EXPECT_EQ(containers, 1);
  auto after = f.blocks();
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i]->position(), before[i]) << i;
}

TEST(BoardBuild, ClicksThatRebuildTwiceInOneFrameLeaveOneBoard) {
  // Two clicks can reach the same frame after a slow one; the second must not start a second
  // build next to the first, whose blocks would then stand on the board unknown to the grid.
  const std::string one = R"({"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1}],"e":{"x":6,"y":3}})";
  const std::string two = R"({"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1},{"x":5,"y":0,"w":1,"h":2}],"e":{"x":6,"y":3}})";
  const std::string three =
      R"({"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1},{"x":5,"y":0,"w":1,"h":2},{"x":0,"y":0,"w":3,"h":1}],"e":{"x":6,"y":3}})";
  struct Case {
    const char* name;
    int startLevel;
    std::vector<const char*> actions;  // a button's name, or "rebuild": the dialog's rebuild call
    int level;
    size_t blocks, cells;
  };
  for (const Case& c : {Case{"retry twice", 0, {"btnRetry", "btnRetry"}, 0, 1, 2},
                        Case{"retry twice on the third level", 2, {"btnRetry", "btnRetry"}, 2, 3, 7},
                        Case{"retry then a rebuild", 1, {"btnRetry", "rebuild"}, 1, 2, 4}}) {
    BoardFixture f({one, two, three});
    f.gd().cLevel = c.startLevel;
    for (const char* b : c.actions) {
      if (std::string(b) == "rebuild") {
        f.builder().clear(true);
        continue;
      }
      Vec3 p = f.harness.find(b)->position();
      f.harness.pointer(engine::InputEvent::Type::PointerDown, {p.x, p.y});
      f.harness.pointer(engine::InputEvent::Type::PointerUp, {p.x, p.y});
    }
    f.harness.frames(3);
    int containers = 0;
    for (const auto& ch : f.harness.find("gameBoard")->children()) containers += ch->name() == "gridContainer" ? 1 : 0;
    EXPECT_EQ(containers, 1) << c.name;
    EXPECT_EQ(f.gd().cLevel, c.level) << c.name;
    EXPECT_EQ(f.blocks().size(), c.blocks) << c.name;
    size_t marked = 0;
    for (const auto& column : f.td().blockState)
      for (int v : column) marked += static_cast<size_t>(v);
    EXPECT_EQ(marked, c.cells) << c.name;
  }
}

TEST(BoardBuild, AClickInTheFirstFrameOfTheGameSceneLeavesOneBoard) {
  // A tap queued while the scene loaded is handled before the screen's Start asks for its build.
  testing_support::Harness h(core_test::makeContentDir({kLevel}, core_test::testName()));
  scenes::registerAllScenes(h.world);
  h.world.loadSceneNow("Game");
  Vec3 p = h.find("btnRetry")->position();
  h.pointer(engine::InputEvent::Type::PointerDown, {p.x, p.y});
  h.pointer(engine::InputEvent::Type::PointerUp, {p.x, p.y});
  h.frames(3);
  int containers = 0;
  for (const auto& ch : h.find("gameBoard")->children()) containers += ch->name() == "gridContainer" ? 1 : 0;
  EXPECT_EQ(containers, 1);
}

TEST(BoardBuild, LevelWithoutBlocksShowsOnlyTheExitAtThePreviousGeometry) {
  BoardFixture f({kLevel, kEmpty});
  Vec3 start = f.gd().startPos;
  float tile = f.gd().tileWidth;
  f.gd().cLevel = 1;
  f.builder().clear(true);
  f.harness.frames(2);
  EXPECT_TRUE(f.blocks().empty());
  engine::GameObject* exit = f.exitMarker();
  ASSERT_NE(exit, nullptr);
  EXPECT_EQ(exit->localScale(), Vec3::one());
  EXPECT_NEAR(exit->position().x, start.x + 6 * tile, 1e-3);
  EXPECT_EQ(f.gd().startPos, start);
}

std::string manyBlocks(int n) {
  std::string b;
  for (int i = 0; i < n; ++i) b += std::string(i ? "," : "") + R"({"x":0,"y":0,"w":2,"h":1})";
  return R"({"w":6,"h":6,"b":[)" + b + R"(],"e":{"x":6,"y":0}})";
}

TEST(BoardBuild, ALevelTheGridCannotHoldIsRefusedWholeAndTheGameGoesOn) {
  struct Case {
    const char* name;
    std::string level;
    const char* line;
  };
  const Case cases[] = {
      {"outside",
       R"({"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1},{"x":5,"y":0,"w":2,"h":1},{"x":2,"y":0,"w":1,"h":2}],"e":{"x":6,"y":3}})",
       "Board build stopped: grid cell (6, 0) is outside the 6x6 grid"},
      {"below the grid", R"({"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1},{"x":2,"y":-1,"w":1,"h":2}],"e":{"x":6,"y":3}})",
       "Board build stopped: grid cell (2, -1) is outside the 6x6 grid"},
      {"overlap", R"({"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1},{"x":3,"y":0,"w":1,"h":3},{"x":2,"y":2,"w":2,"h":1}],"e":{"x":6,"y":3}})",
       "Board build stopped: block 2 (2, 2, 2x1) overlaps block 1 (3, 0, 1x3) at (3, 2)"},
      {"same cell twice", R"({"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1},{"x":0,"y":3,"w":2,"h":1}],"e":{"x":6,"y":3}})",
       "Board build stopped: block 1 (0, 3, 2x1) overlaps block 0 (0, 3, 2x1) at (0, 3)"},
      {"more blocks than cells", manyBlocks(37), "Board build stopped: 37 blocks do not fit a grid of 36 cells"},
  };
  for (const Case& c : cases) {
    // A good board first, so the refusal also has to throw that one away.
    BoardFixture f({kLevel, c.level});
    f.gd().cLevel = 1;
    f.builder().clear(true);
    f.harness.frames(2);
    EXPECT_TRUE(f.harness.log.contains(c.line)) << c.name;
    EXPECT_TRUE(f.blocks().empty()) << c.name;
    EXPECT_EQ(f.exitMarker(), nullptr) << c.name;
    EXPECT_EQ(f.containerCount(), 1) << c.name;
    // The grid is the level's size and all free: it says what the board shows.
    EXPECT_EQ(f.td().blockState, std::vector<std::vector<int>>(6, std::vector<int>(6, 0))) << c.name;
    // The game goes on: a press on the board finds nothing, a retry refuses again the same way.
    f.harness.click(f.cellPoint(0.5f, 3.5f));
    f.builder().clear(true);
    f.harness.frames(2);
    EXPECT_EQ(f.harness.log.count(c.line), 2) << c.name;
    for (const auto& l : f.harness.log.lines()) EXPECT_EQ(l.find("Exception"), std::string::npos) << c.name << l;
  }
}

TEST(BoardBuild, ABlockTemplateWithoutASpriteStopsTheBuildBeforeAnyBlock) {
  BoardFixture f({kLevel});
  f.harness.world.registerTemplate("tarnfold/sprite/blocks3", [](engine::GameObject&) {});
  f.builder().clear(true);
  f.harness.frames(2);
  EXPECT_TRUE(f.harness.log.contains("Board build stopped: block template 3 has no sprite"));
  EXPECT_TRUE(f.blocks().empty());
  EXPECT_EQ(f.td().blockState, std::vector<std::vector<int>>(6, std::vector<int>(6, 0)));
}

TEST(BoardBuild, GridTooLargeToHoldStopsTheBuildInsteadOfExhaustingMemory) {
  struct Case {
    const char* level;
    const char* line;
  };
  for (Case c : {Case{R"({"w":100000,"h":100000,"b":[{"x":0,"y":0,"w":2,"h":1}],"e":{"x":100000,"y":0}})",
                      "Board build stopped: a 100000x100000 grid is too large"},
                 Case{R"({"w":1e12,"h":6,"b":[{"x":0,"y":0,"w":2,"h":1}]})",
                      "Board build stopped: a 2147483647x6 grid is too large"},
                 Case{R"({"w":6,"h":"4000000000","b":[{"x":0,"y":0,"w":2,"h":1}]})",
                      "Board build stopped: a 6x2147483647 grid is too large"}}) {
    BoardFixture f({c.level});
    EXPECT_TRUE(f.harness.log.contains(c.line)) << c.level;
    EXPECT_TRUE(f.blocks().empty()) << c.level;
    EXPECT_TRUE(f.td().blockState.empty()) << c.level;  // nothing of the previous board's grid stays
    f.harness.frames(2);
  }
}

TEST(BoardBuild, ALevelNotInThePackOrAnEmptyOrBrokenLineIsLoggedAndLeavesNoBlocks) {
  struct Case {
    std::vector<std::string> lines;  // the pack: these lines joined by line feeds
    int level;
    const char* line;  // the start of the logged line
  };
  for (const Case& c : {
           Case{{kLevel}, 3, "Board build stopped: level 3 is not in pack tarnfold/0, which has 1 level"},
           // A final line feed ends the last level; it starts no empty one after it.
           Case{{kLevel, ""}, 1, "Board build stopped: level 1 is not in pack tarnfold/0, which has 1 level"},
           Case{{kLevel, kEmpty, ""}, 2, "Board build stopped: level 2 is not in pack tarnfold/0, which has 2 levels"},
           Case{{kLevel}, -1, "Board build stopped: level -1 is not in pack tarnfold/0, which has 1 level"},
           Case{{kLevel}, 2147483647, "Board build stopped: level 2147483647 is not in pack tarnfold/0"},
           Case{{kLevel, " \r", kEmpty}, 1, "Board build stopped: level 1 of pack tarnfold/0 is an empty line"},
           Case{{"{\"w\":6,"}, 0, "Board build stopped: level line is not JSON"},
       }) {
    BoardFixture f(c.lines, c.level);
    bool logged = false;
    for (const auto& l : f.harness.log.lines()) logged |= l.rfind(c.line, 0) == 0;
    EXPECT_TRUE(logged) << c.line;
    EXPECT_FALSE(f.harness.log.contains("unexpected end of input")) << c.line;
    EXPECT_TRUE(f.blocks().empty()) << c.line;
  }
}

TEST(BoardBuild, PackWithCarriageReturnsAndATrailingLineFeedReads) {
  BoardFixture f({kLevel + "\r", kEmpty + "\r", ""});
  EXPECT_EQ(f.blocks().size(), 6u);
}

TEST(BoardBuild, FrameFallsBackToTheRoundsquareSprite) {
  testing_support::Harness h(core_test::makeContentDir({kLevel}, "roundsquare"));
  scenes::registerAllScenes(h.world);
  h.world.registerScene("Alt", [](engine::Scene& s) {
    engine::GameObject& parent = s.create("boardParent");
    parent.setLocalPosition({100, -50, 0});
    engine::GameObject& frame = s.create("Roundsquare", &parent);
    engine::Sprite sprite;
    sprite.size = {300, 300};
    frame.AddComponent<engine::SpriteRenderer>(sprite);
    frame.setLocalScale({2, 2, 1});
    tarnfold& builder = s.create("tarnfold", &parent).AddComponent<tarnfold>();
    builder.blockframe = frame;
    builder.containerTemplate = s.create("gridContainerori", &parent);
  });
  h.world.loadSceneNow("Alt");
  h.find("tarnfold")->GetComponent<tarnfold>()->init();
  h.frames(2);
  GameData& gd = GameData::getInstance();
  auto* builder = h.find("tarnfold")->GetComponent<tarnfold>();
  EXPECT_EQ(builder->blockframe.get(), h.find("Roundsquare"));
  EXPECT_NEAR(TarnfoldData::getInstance().frameW, 300.f, 1e-4);
  EXPECT_NEAR(gd.tileWidth, 100.f, 1e-3);
  EXPECT_NEAR(gd.startPos.x, 100.f - 300.f, 1e-3);
  EXPECT_NEAR(gd.startPos.y, -50.f - 300.f, 1e-3);
}

TEST(BoardBuild, PlayTestLevelReplacesThePackLevel) {
  BoardFixture f({kLevel});
  f.gd().isTesting = true;
  f.gd().testData = nlohmann::json::parse(R"({"w":8,"h":8,"b":[{"x":3,"y":4,"w":2,"h":1}],"e":{"x":8,"y":4}})");
  f.builder().clear(true);
  f.harness.frames(2);
  EXPECT_EQ(f.gd().blockSizex, 8);
  ASSERT_EQ(f.blocks().size(), 1u);
  EXPECT_NEAR(f.gd().tileWidth, 580.f / 8.f, 1e-3);
  EXPECT_EQ(f.occupied(4, 4), 1);
}

}  // namespace
