// Reading and writing level lines: number rules, block kinds, broken input.
#include "levels/level.h"

#include <gtest/gtest.h>

#include <climits>

#include <nlohmann/json.hpp>

namespace {

using levels::Block;
using levels::parseLevel;

levels::Level parsed(const std::string& text) {
  levels::ParsedLevel p = parseLevel(text);
  EXPECT_TRUE(p.level.has_value()) << text << ": " << p.error;
  return p.level.value_or(levels::Level{});
}

struct NumberCase {
  const char* json;  // value of the first block's "x"
  int expected;
  friend void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.json; }
};

class BlockNumberReading : public testing::TestWithParam<NumberCase> {};

TEST_P(BlockNumberReading, ReadsIntegerFieldAsTruncatedNumber) {
  std::string line = std::string(R"({"w":6,"h":6,"b":[{"x":)") + GetParam().json + R"(,"y":3,"w":2,"h":1}],"e":{"x":6,"y":3}})";
  EXPECT_EQ(parsed(line).blocks.at(0).x, GetParam().expected) << GetParam().json;
}

INSTANTIATE_TEST_SUITE_P(Values, BlockNumberReading,
                         testing::Values(NumberCase{"2", 2}, NumberCase{"2.0", 2}, NumberCase{"2.7", 2},
                                         NumberCase{"-2.7", -2}, NumberCase{"\"3\"", 3},
                                         NumberCase{"\"2.9\"", 2}, NumberCase{"\"-4\"", -4},
                                         NumberCase{"\"+1\"", 1}, NumberCase{"\"abc\"", 0},
                                         NumberCase{"\"\"", 0}, NumberCase{"\" 3\"", 0},
                                         NumberCase{"\"1e2\"", 0}, NumberCase{"true", 0},
                                         NumberCase{"null", 0}, NumberCase{"[1]", 0},
                                         NumberCase{"{\"x\":1}", 0}, NumberCase{"1e300", INT_MAX},
                                         NumberCase{"-1e300", INT_MIN}));

TEST(LevelParse, MissingKeysReadAsZero) {
  levels::Level l = parsed(R"({"b":[{"y":1}]})");
  EXPECT_EQ(l.w, 0);
  EXPECT_EQ(l.h, 0);
  ASSERT_EQ(l.blocks.size(), 1u);
  EXPECT_EQ(l.blocks[0], (Block{0, 1, 0, 0}));
  EXPECT_EQ(l.exit.x, 0);
  EXPECT_EQ(l.exit.y, 0);
}

TEST(LevelParse, ExitKeepsItsFraction) {
  EXPECT_DOUBLE_EQ(parsed(R"({"e":{"x":6.5,"y":3}})").exit.x, 6.5);
  EXPECT_DOUBLE_EQ(parsed(R"({"e":{"x":"6.25","y":"3"}})").exit.x, 6.25);
  EXPECT_DOUBLE_EQ(parsed(R"({"e":{"x":"6.25","y":"3"}})").exit.y, 3);
}

TEST(LevelParse, NonArrayBlocksAndNonObjectEntries) {
  EXPECT_TRUE(parsed(R"({"w":6,"b":7})").blocks.empty());
  // A non-object entry is still a block, all of whose numbers read as 0.
  levels::Level l = parsed(R"({"w":6,"b":[5,{"x":1,"y":2,"w":1,"h":3}]})");
  ASSERT_EQ(l.blocks.size(), 2u);
  EXPECT_EQ(l.blocks[0], (Block{0, 0, 0, 0}));
  EXPECT_EQ(l.blocks[1], (Block{1, 2, 1, 3}));
}

TEST(LevelParse, CarriageReturnBeforeLineFeedIsWhiteSpace) {
  levels::Level l = parsed("{\"w\":6,\"h\":6,\"b\":[{\"x\":0,\"y\":3,\"w\":2,\"h\":1}],\"e\":{\"x\":6,\"y\":3}}\r");
  EXPECT_EQ(l.w, 6);
  EXPECT_EQ(l.blocks.size(), 1u);
}

TEST(LevelParse, BrokenInputGivesAReasonNotALevel) {
  for (const char* bad : {"", "{", R"({"w":6,})", "{\"w\":6}}", "[1,2]", "42", "\"text\"", R"({"w":1e999})"}) {
    levels::ParsedLevel p = parseLevel(bad);
    EXPECT_FALSE(p.level.has_value()) << bad;
    EXPECT_FALSE(p.error.empty()) << bad;
  }
  EXPECT_EQ(parseLevel("{").error.rfind("broken JSON", 0), 0u) << parseLevel("{").error;
  EXPECT_EQ(parseLevel("[1,2]").error, "not a JSON object");
  EXPECT_EQ(parseLevel(R"({"w":1e999})").error, "broken JSON: number overflow parsing '1e999'");
}

TEST(LevelParse, NulByteOrOverlongLineIsAnErrorEvenAfterAValidObject) {
  const std::string good = R"({"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1}],"e":{"x":6,"y":3}})";
  ASSERT_TRUE(parseLevel(good).level);
  levels::ParsedLevel nul = parseLevel(good + std::string("\0garbage", 8));
  EXPECT_FALSE(nul.level);
  EXPECT_EQ(nul.error, "NUL byte at column " + std::to_string(good.size() + 1));
  EXPECT_FALSE(parseLevel(std::string("\0", 1) + good).level);

  // White space is valid JSON, so only the length makes this padded line an error.
  std::string padded = good;
  padded.insert(1, levels::kMaxLevelLineBytes - good.size(), ' ');
  EXPECT_TRUE(parseLevel(padded).level) << "a line of exactly the limit is read";
  padded.insert(1, " ");
  EXPECT_EQ(parseLevel(padded).error, "line longer than 65536 bytes");
}

TEST(LevelParse, ErrorsShowRawBytesEscaped) {
  levels::ParsedLevel p = parseLevel("{\"w\xFF\xFE\":6}");
  ASSERT_FALSE(p.level);
  EXPECT_NE(p.error.find("\\xFF"), std::string::npos) << p.error;
  EXPECT_EQ(p.error.find('\xFF'), std::string::npos) << p.error;
}

// The game hands over values it parsed itself; they must read exactly like pack lines.
TEST(LevelFromJson, SameRulesAsALineAndEmptyForNonObjects) {
  const std::string line = R"({"w":"6","h":6.9,"b":[{"x":"1.5","y":3,"w":2,"h":1},7],"e":{"x":6.5,"y":true}})";
  EXPECT_EQ(levels::levelFromJson(nlohmann::json::parse(line)), parsed(line));
  for (const char* other : {"[1]", "3", "null", "\"{}\""}) {
    EXPECT_EQ(levels::levelFromJson(nlohmann::json::parse(other)), levels::Level{}) << other;
  }
}

TEST(BlockKind, FromSizeAndPlace) {
  struct Case {
    Block b;
    bool first;
    int kind;
  };
  for (const Case& c : {Case{{0, 0, 2, 1}, true, 1}, Case{{0, 0, 2, 1}, false, 2}, Case{{0, 0, 1, 2}, true, 3},
                        Case{{0, 0, 3, 1}, false, 4}, Case{{0, 0, 1, 3}, false, 5}, Case{{0, 0, 2, 2}, false, 2},
                        Case{{0, 0, 2, 2}, true, 2}, Case{{0, 0, 0, 0}, false, 2}, Case{{0, 0, -1, 1}, false, 2}}) {
    EXPECT_EQ(levels::blockKind(c.b, c.first), c.kind) << c.b.w << "x" << c.b.h << " first=" << c.first;
  }
}

TEST(LevelFormat, WritesTheEditorFormAndReadsBack) {
  const std::string line =
      R"({"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1},{"x":3,"y":3,"w":1,"h":3}],"e":{"x":6,"y":3}})";
  levels::Level l = parsed(line);
  EXPECT_EQ(levels::formatLevel(l), line);
  l.exit.x = 6.5;
  EXPECT_EQ(parsed(levels::formatLevel(l)), l);
}

}  // namespace
