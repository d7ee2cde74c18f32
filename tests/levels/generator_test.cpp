// Generation: levels in the band, unique, sorted, and the same for any thread count.
#include "levels/generator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>
#include <stdexcept>

#include "levels/board.h"
#include "levels/puzzle_component.h"
#include "levels/solver.h"

namespace {

levels::GenerateOptions smallRun(unsigned threads) {
  levels::GenerateOptions o;
  o.minMoves = 4;
  o.maxMoves = 7;
  o.count = 6;
  o.seed = 42;
  o.threads = threads;
  o.maxRounds = 3;
  o.tasksPerRound = 4;
  o.stepsPerClimb = 6;
  o.maxComponent = 2000;
  return o;
}

TEST(Generator, LevelsAreValidUniqueInBandAndSorted) {
  std::vector<levels::GeneratedLevel> made = levels::generateLevels(smallRun(2));
  ASSERT_EQ(made.size(), 6u);
  std::set<std::string> identities;
  int previous = 0;
  for (const levels::GeneratedLevel& g : made) {
    std::string why;
    std::optional<levels::Board> board = levels::Board::fromLevel(g.level, &why);
    ASSERT_TRUE(board) << why;
    EXPECT_EQ(board->width(), 6);
    EXPECT_EQ(levels::solve(*board).moveCount(), g.moves);
    EXPECT_GE(g.moves, 4);
    EXPECT_LE(g.moves, 7);
    EXPECT_GE(g.moves, previous);
    previous = g.moves;
    EXPECT_TRUE(identities.insert(levels::analyseComponent(*board).identity).second) << "duplicate puzzle";
  }
}

TEST(Generator, SameSeedSameLevelsWhateverTheThreads) {
  auto a = levels::generateLevels(smallRun(1));
  auto b = levels::generateLevels(smallRun(3));
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].level, b[i].level) << i;
  levels::GenerateOptions other = smallRun(1);
  other.seed = 43;
  EXPECT_NE(levels::generateLevels(other).front().level, a.front().level);
}

TEST(Generator, SeedsAcrossTheWholeRangeRepeat) {
  for (std::uint64_t seed : {std::uint64_t{0}, std::uint64_t{1'000'000'001}, ~std::uint64_t{0}}) {
    levels::GenerateOptions one = smallRun(1);
    one.seed = seed;
    levels::GenerateOptions three = smallRun(3);
    three.seed = seed;
    auto a = levels::generateLevels(one);
    auto b = levels::generateLevels(three);
    ASSERT_FALSE(a.empty()) << seed;
    ASSERT_EQ(a.size(), b.size()) << seed;
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].level, b[i].level) << seed << " level " << i;
  }
}

// Counts the rounds through the progress report, which comes once per round.
std::size_t roundsRun(const levels::GenerateOptions& o, std::size_t* found = nullptr) {
  std::size_t rounds = 0;
  std::vector<levels::GeneratedLevel> made = levels::generateLevels(o, [&](const std::string&) { ++rounds; });
  if (found) *found = made.size();
  return rounds;
}

TEST(Generator, StopsOnceTheCountIsMetEvenWhenPartOfTheBandCannotExist) {
  // No 6 x 6 level needs 200 moves, so this band can never have every count filled.
  levels::GenerateOptions o = smallRun(2);
  o.maxMoves = 200;
  o.count = 3;
  o.maxRounds = 12;
  std::size_t found = 0;
  EXPECT_LT(roundsRun(o, &found), o.maxRounds);
  EXPECT_EQ(found, 3u);

  // Filling the band is what packs graded evenly ask for; here it can only run out of rounds.
  o.fillBand = true;
  o.maxRounds = 3;
  EXPECT_EQ(roundsRun(o, &found), 3u);
  EXPECT_EQ(found, 3u);
}

TEST(Generator, CountZeroReturnsAtOnce) {
  levels::GenerateOptions o = smallRun(1);
  o.count = 0;
  o.maxRounds = 1'000'000;
  std::size_t found = 1;
  EXPECT_EQ(roundsRun(o, &found), 0u);
  EXPECT_EQ(found, 0u);
}

TEST(Generator, RejectsImpossibleOptions) {
  levels::GenerateOptions o = smallRun(1);
  o.size = 9;
  EXPECT_THROW(levels::generateLevels(o), std::invalid_argument);
  o = smallRun(1);
  o.minMoves = 8;
  EXPECT_THROW(levels::generateLevels(o), std::invalid_argument);
}

}  // namespace
