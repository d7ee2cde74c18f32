// The solve rules every side shares: the move text, what joins into one move, and the stars.
#include "levels/moves.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using levels::Move;
using levels::MovesTextStatus;

// Each row is checked in both directions, so the writer and the reader can't drift apart: the
// moves must give exactly this text, and the text must give the same moves. An empty list pairs
// with empty text, which reads as ok rather than malformed.
TEST(MovesText, WrittenAndReadBack) {
  struct Case {
    const char* name;
    std::vector<Move> moves;
    const char* text;
  };
  const Case cases[] = {
      {"nothing", {}, ""},
      {"forward is signed", {{0, 2}}, "0:+2"},
      {"back and forth", {{3, -1}, {12, 4}}, "3:-1 12:+4"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(levels::formatMoves(c.moves), c.text) << c.name;
    const levels::ParsedMoves read = levels::parseMoves(c.text);
    EXPECT_TRUE(read.ok()) << c.name;
    EXPECT_EQ(read.moves, c.moves) << c.name;
  }
}

// A bad token doesn't discard what came before it: "0:+1 x:1" still yields the move {0, 1}, with
// failedMove 1, the zero-based position of the bad token. A clean read reports -1.
TEST(MovesText, ReadingStopsAtTheFirstBadToken) {
  struct Case {
    const char* text;
    MovesTextStatus status;
    int failedMove;
    std::vector<Move> moves;
  };
  // Reading is looser than writing: any mix of spaces, tabs and newlines separates tokens, and a
  // positive delta may omit its plus. The number before the colon takes no sign at all.
  const Case cases[] = {
      {"  0:1\t1:-2\n", MovesTextStatus::ok, -1, {{0, 1}, {1, -2}}},
      {"0:+1 x:1", MovesTextStatus::malformed, 1, {{0, 1}}},
      {"0:", MovesTextStatus::malformed, 0, {}},
      {":1", MovesTextStatus::malformed, 0, {}},
      {"+0:1", MovesTextStatus::malformed, 0, {}},
      {"-1:1", MovesTextStatus::malformed, 0, {}},
      {"0:++1", MovesTextStatus::malformed, 0, {}},
      {"0:1.5", MovesTextStatus::malformed, 0, {}},
      {"0:99999999999", MovesTextStatus::malformed, 0, {}},
  };
  for (const Case& c : cases) {
    const levels::ParsedMoves read = levels::parseMoves(c.text);
    EXPECT_EQ(read.status, c.status) << c.text;
    EXPECT_EQ(read.failedMove, c.failedMove) << c.text;
    EXPECT_EQ(read.moves, c.moves) << c.text;
  }
}

TEST(MovesText, MoreThanTheCapIsTooLong) {
  std::string text;
  // The <= writes one token more than the cap, so the first token over it has index kMaxMovesRead,
  // which is the failedMove expected below.
  for (std::size_t i = 0; i <= levels::kMaxMovesRead; ++i) text += "1:-1 ";
  const levels::ParsedMoves read = levels::parseMoves(text);
  EXPECT_EQ(read.status, MovesTextStatus::tooLong);
  EXPECT_EQ(read.failedMove, static_cast<int>(levels::kMaxMovesRead));
}

TEST(Moves, SlidesOfOneBlockOneWayInARowAreOneMove) {
  struct Case {
    const char* name;
    std::vector<Move> moves, joined;
  };
  const Case cases[] = {
      {"nothing", {}, {}},
      {"one way in a row", {{1, -1}, {1, -1}, {0, 2}, {0, 2}}, {{1, -2}, {0, 4}}},
      {"back is its own", {{1, -1}, {1, 1}}, {{1, -1}, {1, 1}}},
      {"another block between", {{1, -1}, {0, 1}, {1, -1}}, {{1, -1}, {0, 1}, {1, -1}}},
      {"a zero slide joins nothing", {{1, 0}, {1, 0}}, {{1, 0}, {1, 0}}},
      {"absurd deltas stay apart", {{0, 2147483647}, {0, 1}}, {{0, 2147483647}, {0, 1}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(levels::joinedMoves(c.moves), c.joined) << c.name;
    // Wrapping the name in std::string compares characters; two const char* would compare
    // addresses.
    if (std::string(c.name) != "absurd deltas stay apart") {
      EXPECT_EQ(levels::moveCount(c.moves), static_cast<int>(c.joined.size())) << c.name;
    }
  }
}

TEST(Stars, ThreeAtParTwoWithinHalfAgainRoundedUpOneBeyond) {
  struct Case {
    int moves, par, stars;
  };
  // Beating par still earns three stars. At par 0 the half adds nothing, so one move drops
  // straight to one star.
  const Case cases[] = {
      {5, 5, 3}, {4, 5, 3},  {8, 5, 2}, {9, 5, 1},   // 5 + 2.5 rounds up to 8
      {6, 4, 2}, {7, 4, 1},  {1, 1, 3}, {2, 1, 2},   // 1 + 0.5 rounds up to 2
      {3, 1, 1}, {0, 0, 3},  {1, 0, 1}, {30, 20, 2}, {31, 20, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(levels::starsFor(c.moves, c.par), c.stars) << c.moves << " moves at par " << c.par;
}

}  // namespace
