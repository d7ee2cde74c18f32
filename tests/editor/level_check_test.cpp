// The editor's solver check: verdicts, optimal move counts, and searches spread over steps.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

#include "editor/level_check.h"
#include "editor_fixture.h"
#include "scenes/theme.h"
#include "levels/board.h"
#include "levels/level.h"
#include "levels/solver.h"

namespace editor_test {
namespace {

using Quorvid_tarnfold::LevelCheck;
using V = LevelCheck::Verdict;

levels::Level level(const std::string& line) {
  levels::ParsedLevel p = levels::parseLevel(line);
  if (!p.level) throw std::runtime_error(p.error);
  return *p.level;
}

// A 20 x 20 board whose column 15 is a wall of vertical blocks no slide can open, with a free
// field of vertical blocks left of it: the key can never pass, and the positions are far too
// many to walk.
std::string walledTwenty() {
  std::string b = R"({"x":0,"y":10,"w":2,"h":1})";
  for (int y = 0; y < 18; y += 3) b += R"(,{"x":15,"y":)" + std::to_string(y) + R"(,"w":1,"h":3})";
  b += R"(,{"x":15,"y":18,"w":1,"h":2})";
  for (int x = 3; x < 14; x += 2) b += R"(,{"x":)" + std::to_string(x) + R"(,"y":2,"w":1,"h":2})";
  return R"({"w":20,"h":20,"b":[)" + b + R"(],"e":{"x":20,"y":10}})";
}

struct VerdictCase {
  const char* name;
  std::string line;
  V verdict;
  int moves;  // when solvable
};

class LevelCheckVerdict : public testing::TestWithParam<VerdictCase> {};

TEST_P(LevelCheckVerdict, AnswersLikeTheSolver) {
  const VerdictCase& c = GetParam();
  LevelCheck check;
  check.start(level(c.line));
  EXPECT_EQ(check.finish(), c.verdict);
  if (c.verdict == V::solvable) {
    EXPECT_EQ(static_cast<int>(check.moves().size()), c.moves);
    // The moves win the board.
    auto board = levels::Board::fromLevel(level(c.line));
    ASSERT_TRUE(board);
    for (const levels::Move& m : check.moves()) ASSERT_TRUE(board->apply(m));
    EXPECT_TRUE(board->solved());
  }
}

// Where the steps end must not change the answer: the smallest steps there are and one step with
// all the time it needs give the verdict and the very moves of finish().
TEST_P(LevelCheckVerdict, AnyStepBudgetGivesTheSameAnswer) {
  const VerdictCase& c = GetParam();
  LevelCheck whole;
  whole.start(level(c.line));
  whole.finish();
  for (std::chrono::nanoseconds budget : {std::chrono::nanoseconds(0), std::chrono::nanoseconds(std::chrono::hours(1))}) {
    SCOPED_TRACE(budget.count());
    LevelCheck check;
    check.start(level(c.line));
    int steps = 0;
    while (check.step(budget) == V::thinking) ++steps;
    EXPECT_EQ(check.verdict(), c.verdict);
    EXPECT_EQ(check.moves(), whole.moves());
    EXPECT_EQ(check.statesVisited(), whole.statesVisited());
    if (budget > std::chrono::minutes(1)) {
      EXPECT_EQ(steps, 0) << "all the time it needs: one step";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Boards, LevelCheckVerdict,
    testing::Values(
        VerdictCase{"clear_row", R"({"w":5,"h":5,"b":[{"x":0,"y":2,"w":2,"h":1}],"e":{"x":5,"y":2}})", V::solvable, 1},
        VerdictCase{"already_won", R"({"w":5,"h":5,"b":[{"x":3,"y":2,"w":2,"h":1}],"e":{"x":5,"y":2}})", V::solvable, 0},
        VerdictCase{"reference_two",
                    R"({"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1},{"x":3,"y":3,"w":1,"h":3}],"e":{"x":6,"y":3}})",
                    V::solvable, 2},
        VerdictCase{"column_full",
                    R"({"w":5,"h":5,"b":[{"x":0,"y":2,"w":2,"h":1},{"x":3,"y":0,"w":1,"h":3},{"x":3,"y":3,"w":1,"h":2}],"e":{"x":5,"y":2}})",
                    V::unsolvable, 0},
        VerdictCase{"twenty_clear", R"({"w":20,"h":20,"b":[{"x":0,"y":7,"w":2,"h":1}],"e":{"x":20,"y":7}})",
                    V::solvable, 1},
        VerdictCase{"twenty_walled", walledTwenty(), V::tooLarge, 0},
        VerdictCase{"ten_one_blocker",
                    R"({"w":10,"h":10,"b":[{"x":0,"y":4,"w":2,"h":1},{"x":5,"y":3,"w":1,"h":3}],"e":{"x":10,"y":4}})",
                    V::solvable, 2},
        VerdictCase{"fourteen_two_blockers",
                    R"({"w":14,"h":14,"b":[{"x":0,"y":6,"w":2,"h":1},{"x":4,"y":5,"w":1,"h":3},{"x":8,"y":6,"w":1,"h":2},{"x":4,"y":8,"w":3,"h":1},{"x":3,"y":4,"w":2,"h":1}],"e":{"x":14,"y":6}})",
                    V::solvable, 4},
        VerdictCase{"ten_shut",
                    R"({"w":10,"h":10,"b":[{"x":0,"y":4,"w":2,"h":1},{"x":7,"y":4,"w":3,"h":1},{"x":3,"y":0,"w":1,"h":3}],"e":{"x":10,"y":4}})",
                    V::unsolvable, 0},
        VerdictCase{"overlap", R"({"w":5,"h":5,"b":[{"x":0,"y":2,"w":2,"h":1},{"x":1,"y":2,"w":1,"h":2}],"e":{"x":5,"y":2}})",
                    V::invalid, 0}),
    [](const testing::TestParamInfo<VerdictCase>& i) { return std::string(i.param.name); });

TEST(LevelCheck, MatchesTheSolverOnTheReferencePuzzles) {
  std::ifstream in(std::string(TARNFOLD_TEST_DATA_DIR) + "/reference-puzzles.txt");
  ASSERT_TRUE(in);
  std::string row;
  int checked = 0;
  while (std::getline(in, row) && checked < 12) {
    size_t space = row.find(' ');
    if (space == std::string::npos) continue;
    int want = std::stoi(row.substr(0, space));
    LevelCheck check;
    check.start(level(row.substr(space + 1)));
    // The smallest steps: the resumed search must find the same optimum as one run.
    while (check.step(std::chrono::nanoseconds(0)) == V::thinking) {
    }
    ASSERT_EQ(check.verdict(), V::solvable) << row;
    EXPECT_EQ(static_cast<int>(check.moves().size()), want) << row;
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

TEST(LevelCheck, ALargeBoardIsSearchedInBoundedSteps) {
  LevelCheck check;
  check.start(level(walledTwenty()));
  EXPECT_FALSE(check.packed());
  // A step without time still moves the search on, by a small share of it.
  EXPECT_EQ(check.step(std::chrono::nanoseconds(0)), V::thinking);
  const std::size_t first = check.statesVisited();
  EXPECT_GT(first, 1u);
  EXPECT_LT(first, LevelCheck::kMaxWideStates / 10);
  EXPECT_EQ(check.step(std::chrono::nanoseconds(0)), V::thinking);
  EXPECT_GT(check.statesVisited(), first);
  int steps = 1;
  while (check.step() == V::thinking) ++steps;
  EXPECT_EQ(check.verdict(), V::tooLarge);
  EXPECT_GT(steps, 3);
}

TEST(LevelCheck, ADroppedSearchGivesItsMemoryBackThroughTidy) {
  LevelCheck check;
  EXPECT_FALSE(check.tidy()) << "nothing to give back yet";
  check.start(level(walledTwenty()));
  for (int i = 0; i < 5; ++i) ASSERT_EQ(check.step(std::chrono::nanoseconds(0)), V::thinking);
  // An edit drops the running search: its memory is not freed in that frame.
  check.start(level(R"({"w":5,"h":5,"b":[{"x":0,"y":2,"w":2,"h":1}],"e":{"x":5,"y":2}})"));
  EXPECT_TRUE(check.tidy(std::chrono::nanoseconds(0))) << "no time, nothing freed";
  EXPECT_EQ(check.step(), V::solvable) << "the new check is not held up by the old one's memory";
  EXPECT_FALSE(check.tidy(std::chrono::hours(1)));
  EXPECT_FALSE(check.tidy());
}

TEST(EditorVerdict, SixBySixIsAnsweredInTheFrameOfTheDrop) {
  EditorFixture f;
  f.clickButton("btnPlus");
  auto text = [&] { return f.harness.find("verdictText")->GetComponent<engine::Text>()->text; };
  f.drop(1, 0, 3);
  f.drop(3, 3, 3);  // blocks the key's row; slides up or down out of it
  EXPECT_EQ(f.editor().check().verdict(), V::solvable);
  EXPECT_EQ(text(), "Solvable in 2 moves \xC2\xB7 Easy");
  f.drop(4, 2, 5);  // closes the way up
  EXPECT_EQ(text(), "Solvable in 2 moves \xC2\xB7 Easy");
  f.drop(4, 2, 1);  // closes the way down until it slides aside
  EXPECT_EQ(text(), "Solvable in 3 moves \xC2\xB7 Easy");
}

TEST(EditorVerdict, UnsolvableAndEmptyBoardsSaySo) {
  EditorFixture f;
  auto text = [&] { return f.harness.find("verdictText")->GetComponent<engine::Text>()->text; };
  auto colour = [&] { return f.harness.find("verdictText")->GetComponent<engine::Text>()->color; };
  EXPECT_EQ(text(), "Place the red key block to check the level");
  EXPECT_EQ(colour(), scenes::palette::kTextDim);
  f.drop(1, 0, 2);
  EXPECT_EQ(text(), "Solvable in 1 move \xC2\xB7 Easy");
  EXPECT_EQ(colour(), scenes::palette::kGood);
  f.drop(5, 3, 0);
  f.drop(3, 3, 3);
  EXPECT_EQ(text(), "No solution");
  EXPECT_EQ(colour(), scenes::palette::kBad) << "no solution does not read like a solvable level";
  EXPECT_NE(scenes::palette::kBad, scenes::palette::kGood);
  f.dragOff(*f.placed()[1]);  // the long block across the key's row
  EXPECT_EQ(text(), "Solvable in 1 move \xC2\xB7 Easy");
  EXPECT_EQ(colour(), scenes::palette::kGood);
}

TEST(EditorVerdict, TwentyByTwentyThinksAcrossFramesThenAnswers) {
  EditorFixture f;
  ASSERT_TRUE(f.editor().loadLevel(walledTwenty()));
  auto text = [&] { return f.harness.find("verdictText")->GetComponent<engine::Text>()->text; };
  EXPECT_EQ(text(), "Checking\xE2\x80\xA6");
  // Nothing else moves, yet frames keep coming while the search goes on.
  f.harness.frames();
  EXPECT_EQ(f.harness.world.idleWait(), 0);
  int frames = 0;
  while (f.editor().check().busy() && frames < 2000) {
    f.harness.frames();
    ++frames;
  }
  EXPECT_GT(frames, 2);
  EXPECT_EQ(text(), "Too large to check");
}

}  // namespace
}  // namespace editor_test

namespace editor_test {
namespace {

TEST(LevelCheck, TheDifficultyOfAMoveCountIsThePackItsLevelsWouldJoin) {
  // The easiest and the hardest level of each shipped pack fall in that pack's band.
  for (int d = 0; d < 5; ++d) {
    std::ifstream in(std::string(TARNFOLD_CONTENT_DIR) + "/tarnfold/" + std::to_string(d));
    ASSERT_TRUE(in) << d;
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_FALSE(lines.empty());
    for (const std::string* line : {&lines.front(), &lines.back()}) {
      LevelCheck check;
      check.start(level(*line));
      ASSERT_EQ(check.finish(), V::solvable) << *line;
      EXPECT_EQ(Quorvid_tarnfold::difficultyForMoves(static_cast<int>(check.moves().size())), d) << *line;
    }
  }
  EXPECT_EQ(Quorvid_tarnfold::difficultyForMoves(0), 0);
  EXPECT_EQ(Quorvid_tarnfold::difficultyForMoves(80), 4);
}

}  // namespace
}  // namespace editor_test
