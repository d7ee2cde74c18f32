// Level reading: kinds from size, the number rules, pack splitting.
#include <gtest/gtest.h>

#include "core/game_data.h"
#include "core/level_reader.h"
#include "support/harness.h"
#include "board_fixture.h"

namespace {

using namespace Quorvid_tarnfold;

TEST(KindFromSize, Table) {
  struct Case {
    int w, h, index, kind;
  };
  for (Case c : {Case{2, 1, 0, 1}, Case{2, 1, 1, 2}, Case{2, 1, 7, 2}, Case{1, 2, 0, 3}, Case{1, 2, 3, 3},
                 Case{3, 1, 0, 4}, Case{1, 3, 2, 5}, Case{2, 2, 0, 2}, Case{1, 1, 1, 2}, Case{0, 0, 0, 2},
                 Case{4, 1, 1, 2}})
    EXPECT_EQ(kindFromSize(c.w, c.h, c.index), c.kind) << c.w << "x" << c.h << " at " << c.index;
}

TEST(ReadLevel, NumbersAndSizes) {
  testing_support::Harness h;
  struct Case {
    const char* json;
    int x;
  };
  for (Case c : {Case{R"({"b":[{"x":2.0}]})", 2}, Case{R"({"b":[{"x":2.7}]})", 2}, Case{R"({"b":[{"x":-2.7}]})", -2},
                 Case{R"({"b":[{"x":"3"}]})", 3}, Case{R"({"b":[{"x":"3.9"}]})", 3}, Case{R"({"b":[{"x":"abc"}]})", 0},
                 Case{R"({"b":[{"x":true}]})", 0}, Case{R"({"b":[{"x":null}]})", 0}, Case{R"({"b":[{}]})", 0}}) {
    LevelEntity e = readLevel(nlohmann::json::parse(c.json));
    ASSERT_EQ(e.pieces.size(), 1u) << c.json;
    EXPECT_EQ(e.pieces[0]._x, c.x) << c.json;
  }
  LevelEntity e = readLevel(parseLevelLine(R"({"w":"7","h":5.9,"b":[{"x":1,"y":2,"w":3,"h":1}],"e":{"x":6.5,"y":"2"}})"
                                           "\r"));
  GameData& gd = GameData::getInstance();
  EXPECT_EQ(gd.blockSizex, 7);
  EXPECT_EQ(gd.blockSizey, 5);
  EXPECT_FLOAT_EQ(gd.exitPos.x, 6.5f);
  EXPECT_FLOAT_EQ(gd.exitPos.y, 2.f);
  ASSERT_EQ(e.pieces.size(), 1u);
  EXPECT_EQ(e.pieces[0]._w, 3);
  EXPECT_EQ(e.pieces[0]._h, 1);
  EXPECT_EQ(e.pieces[0]._y, 2);

  LevelEntity empty = readLevel(nlohmann::json::parse("{}"));
  EXPECT_TRUE(empty.pieces.empty());
  EXPECT_EQ(gd.blockSizex, 0);
  EXPECT_THROW(parseLevelLine("{\"w\":6,"), std::runtime_error);
}

TEST(Datas, ALineFeedEndsALineAndEmptyLinesInsideThePackCount) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  for (const Case& c : {Case{"a\r\n\nb", {"a\r", "", "b"}}, Case{"x\ny\n", {"x", "y"}}, Case{"x\ny", {"x", "y"}},
                        Case{"x\n\n", {"x", ""}}, Case{"\n", {""}}, Case{"", {}}}) {
    std::string root = core_test::makeContentDir({}, "datas-split");
    {
      std::ofstream out(std::filesystem::path(root) / "tarnfold" / "1", std::ios::binary);
      out << c.text;
    }
    testing_support::Harness h(root);
    GameData::getInstance().difficulty = 1;
    EXPECT_EQ(Datas().getData("tarnfold"), c.lines) << testing::PrintToString(std::string(c.text));
  }
  testing_support::Harness h(core_test::makeContentDir({}, "datas-missing"));
  GameData::getInstance().difficulty = 3;
  EXPECT_TRUE(Datas().getData("tarnfold").empty());
  EXPECT_TRUE(h.log.contains("Resource not found: tarnfold/3"));
}

}  // namespace
