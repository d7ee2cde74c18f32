// Pack validation: each kind of bad line is reported at its line, duplicates across files.
#include "levels/pack_check.h"

#include <gtest/gtest.h>

namespace {

using levels::PackChecker;

// Key block 0 fills cells 0 and 1 of row y=3, and the vertical block stands at x=3 over y=3 to 5,
// so it blocks the key until it slides to y=0.
const std::string kGood = R"({"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1},{"x":3,"y":3,"w":1,"h":3}],"e":{"x":6,"y":3}})";
// The same puzzle after its vertical block slid down: reachable, so a duplicate.
const std::string kGoodMoved = R"({"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1},{"x":3,"y":0,"w":1,"h":3}],"e":{"x":6,"y":3}})";
// The vertical block here is two cells long, not three. Sliding never changes a length, so no
// state of kGood can match this one.
const std::string kOther = R"({"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1},{"x":2,"y":3,"w":1,"h":2}],"e":{"x":6,"y":3}})";

// Flattens each problem to "file:line: reason" so that one comparison covers the file, line, full
// text and order of everything reported.
std::vector<std::string> report(const PackChecker& c) {
  std::vector<std::string> out;
  for (const levels::PackProblem& p : c.problems()) out.push_back(p.file + ":" + std::to_string(p.line) + ": " + p.reason);
  return out;
}

TEST(PackCheck, GoodPackWithCrlfAndFinalLineFeedPasses) {
  PackChecker c;
  // A split at line feeds leaves "\r" at the end of both levels and an empty piece after the last
  // one. Neither may be reported.
  c.addFile("p", kGood + "\r\n" + kOther + "\r\n");
  EXPECT_TRUE(c.problems().empty()) << testing::PrintToString(report(c));
}

TEST(PackCheck, ReportsEachBadLineWithItsReason) {
  // The second string is only the start of the expected reason. In "block 1" that block begins at
  // x=5 with width 2 and so sticks out of a board 6 wide; in "unsolvable" a horizontal block
  // shares the key's row and can never leave it. The NUL is built with an explicit length because
  // a plain "\0" literal would convert to an empty string.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"{\"w\":6,", "broken JSON"},
      {R"({"w":6,"h":6,"b":[{"x":0,"y":3,"w":1,"h":2}],"e":{"x":6,"y":3}})", "no key block"},
      {R"({"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1},{"x":5,"y":0,"w":2,"h":1}],"e":{"x":6,"y":3}})", "block 1"},
      {R"({"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1},{"x":1,"y":2,"w":1,"h":2}],"e":{"x":6,"y":3}})",
       "blocks 0 and 1 overlap"},
      {R"({"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1}],"e":{"x":6,"y":2}})", "exit (6, 2)"},
      {R"({"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1}],"e":{"x":6.5,"y":3}})", "exit (6.5, 3)"},
      {R"({"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1},{"x":4,"y":3,"w":2,"h":1}],"e":{"x":6,"y":3}})", "unsolvable"},
      {kOther + std::string("\0", 1) + "x", "NUL byte at column"},
  };
  std::string text = kGood + "\n";
  for (const auto& [line, reason] : cases) text += line + "\n";
  PackChecker c;
  c.addFile("pack", text);
  // Exactly one problem per bad line, and none for the good first one. Stopping here also keeps
  // the indexing below in range.
  ASSERT_EQ(c.problems().size(), cases.size()) << testing::PrintToString(report(c));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const levels::PackProblem& p = c.problems()[i];
    EXPECT_EQ(p.file, "pack");
    EXPECT_EQ(p.line, i + 2);
    // With position 0, rfind can match only at the very start, so this is a starts-with test.
    EXPECT_EQ(p.reason.rfind(cases[i].second, 0), 0u) << p.reason;
  }
}

TEST(PackCheck, BlankLineBeforeALevelIsReportedButTrailingOnesAreNot) {
  PackChecker c;
  c.addFile("p", kGood + "\n\r\n" + kOther + "\n\n\n");
  ASSERT_EQ(report(c), std::vector<std::string>{"p:2: empty line before the last level"});
  PackChecker empty;
  empty.addFile("e", "\n");
  EXPECT_EQ(report(empty), std::vector<std::string>{"e:1: no levels"});
}

TEST(PackCheck, SamePuzzleTwiceInOneFileOrAcrossFiles) {
  PackChecker c;
  // A repeat is reported at the later line and names the first place the puzzle was seen. The
  // checker remembers puzzles between addFile calls, so "a" has to be added before "b" for these
  // expectations.
  c.addFile("a", kGood + "\n" + kOther + "\n" + kGood + "\n");
  c.addFile("b", kOther + "\n" + kGoodMoved + "\n");
  EXPECT_EQ(report(c), (std::vector<std::string>{"a:3: same puzzle as a:1", "b:1: same puzzle as a:2",
                                                 "b:2: same puzzle as a:1"}));
}

TEST(PackCheck, ComponentLargerThanTheStateLimitIsUnknownNotUnsolvable) {
  // The component of kGood has 14 states.
  PackChecker bounded(5);
  // The 14 states: with the key at x=0 or 1 the block has 4 places each, at x=2 or 3 only y=0
  // fits, and at x=4 it has 4 again, so 8 + 2 + 4. A limit of 5 cuts that short, while 15 below
  // leaves room.
  bounded.addFile("p", kGood + "\n");
  EXPECT_EQ(report(bounded), std::vector<std::string>{"p:1: unknown: gave up after 5 states"});
  PackChecker roomy(15);
  roomy.addFile("p", kGood + "\n");
  EXPECT_TRUE(roomy.problems().empty()) << testing::PrintToString(report(roomy));
}

TEST(PackCheck, SplitsAtLineFeedsOnly) {
  // Empty pieces are kept, so piece i is always line i + 1 of the text.
  EXPECT_EQ(levels::splitLines("a\r\nb\n\nc"), (std::vector<std::string_view>{"a\r", "b", "", "c"}));
  EXPECT_EQ(levels::splitLines(""), (std::vector<std::string_view>{""}));
  EXPECT_TRUE(levels::isBlank(" \r"));
  EXPECT_FALSE(levels::isBlank(" x"));
}

}  // namespace
