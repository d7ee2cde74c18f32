// The wide search's packed states and their set: packing keeps boards apart and in order, the set
// survives colliding hashes and growth, and the narrowest and widest boards solve right.
#include "levels/wide_space.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "levels/board.h"
#include "levels/level.h"
#include "levels/packed_space.h"
#include "levels/solver.h"
#include "levels/state_search.h"

namespace {

using levels::Axis;
using levels::SearchLayout;
using levels::Slot;

// n slots on a side x side grid, alternating axes, each with the given room to slide.
SearchLayout layoutOf(int side, int n, int maxAlong) {
  SearchLayout l;
  l.width = side;
  l.height = side;
  l.goal = maxAlong;
  for (int i = 0; i < n; ++i) {
    Slot s;
    s.axis = i % 2 ? Axis::vertical : Axis::horizontal;
    s.length = 2;
    s.across = i % side;
    s.maxAlong = maxAlong;
    l.slots.push_back(s);
    l.start.push_back(0);
    l.toBlock.push_back(i);
  }
  return l;
}

struct LayoutCase {
  const char* name;
  int side, slots, maxAlong;
};

const LayoutCase kLayouts[] = {
    {"narrowest", 9, 1, 7},         // one field in one word
    {"one_word_full", 10, 16, 8},   // 4-bit fields: exactly one word
    {"one_past_a_word", 10, 17, 8},  // the last field opens the second word
    {"widest", 20, 200, 18},         // a full 20 x 20 board of two-cell blocks
};

std::uint64_t next(std::uint64_t& seed) {
  seed = seed * 6364136223846793005ull + 1442695040888963407ull;
  return seed >> 33;
}

template <class Space>
void expectPackingKeepsBoardsApartAndInOrder(const LayoutCase& c) {
  SCOPED_TRACE(c.name);
  const SearchLayout layout = layoutOf(c.side, c.slots, c.maxAlong);
  ASSERT_TRUE(Space::fits(layout));
  const Space space(layout);
  std::uint64_t seed = 7;
  std::vector<std::vector<int>> boards;
  for (int k = 0; k < 40; ++k) {
    std::vector<int> along;
    for (int i = 0; i < c.slots; ++i) along.push_back(static_cast<int>(next(seed) % (c.maxAlong + 1)));
    boards.push_back(along);
  }
  // Boards one field apart, at the first and the last field, and at the extremes of a field.
  std::vector<int> low(static_cast<std::size_t>(c.slots), 0);
  std::vector<int> high(static_cast<std::size_t>(c.slots), c.maxAlong);
  boards.push_back(low);
  boards.push_back(high);
  for (std::size_t i : {std::size_t{0}, low.size() - 1}) {
    std::vector<int> b = low;
    b[i] = c.maxAlong;
    boards.push_back(b);
    b = high;
    b[i] = 0;
    boards.push_back(b);
  }
  for (const auto& a : boards) {
    EXPECT_EQ(space.decode(space.encode(a)), a);
    for (const auto& b : boards) {
      EXPECT_EQ(space.encode(a) == space.encode(b), a == b);
      EXPECT_EQ(space.encode(a) < space.encode(b), a < b) << "states order like their position lists";
    }
  }
}

TEST(WideSpacePacking, StatesAreEqualExactlyWhenBoardsAreAndOrderLikeThem) {
  for (const LayoutCase& c : kLayouts) {
    expectPackingKeepsBoardsApartAndInOrder<levels::WideSpace>(c);
    levels::withWideSpace(layoutOf(c.side, c.slots, c.maxAlong), [&](const auto& space) {
      expectPackingKeepsBoardsApartAndInOrder<std::decay_t<decltype(space)>>(c);
    });
  }
}

TEST(WideSpacePacking, ABoardTooLargeForAnyStateIsRefused) {
  EXPECT_TRUE(levels::WideSpace::fits(layoutOf(20, 200, 18)));
  EXPECT_FALSE(levels::WideSpaceOf<1>::fits(layoutOf(10, 17, 8)));
  // More pieces than a 20 x 20 board can hold: an error, not a write past the state.
  EXPECT_FALSE(levels::WideSpace::fits(layoutOf(20, 240, 18)));
  EXPECT_THROW(levels::withWideSpace(layoutOf(20, 240, 18), [](const auto&) { return 0; }), std::length_error);
}

// Every state hashes alike: each insert and look-up must tell states apart by their contents.
struct SameHash {
  template <class S>
  std::uint64_t operator()(const S&) const {
    return 0x5555555555555555ull;
  }
};

template <class Set>
void expectSetHoldsEachStateOnce(std::size_t n) {
  using State = levels::PackedWords<levels::kWideMaxWords>;
  // States that differ only in the last word, and only in the first.
  auto stateOf = [](std::size_t i) {
    State s;
    if (i % 2) s.w.back() = i;
    else s.w.front() = i;
    return s;
  };
  Set set;
  for (std::size_t i = 0; i < n; ++i) {
    ASSERT_TRUE(set.insert(stateOf(i))) << i;
    // Inserting an earlier state again, also while the table grows, finds it.
    ASSERT_FALSE(set.insert(stateOf(i / 2))) << i;
  }
  EXPECT_EQ(set.size(), n);
  for (std::size_t i = 0; i < n; ++i) {
    EXPECT_TRUE(set.contains(stateOf(i))) << i;
    EXPECT_EQ(set[i], stateOf(i)) << "states are kept in the order they came";
  }
  EXPECT_FALSE(set.contains(stateOf(n)));
  EXPECT_FALSE(set.contains(stateOf(n + 1)));
  EXPECT_THROW(set[n], std::out_of_range);
  set.reset();
  EXPECT_EQ(set.size(), 0u);
  EXPECT_FALSE(set.contains(stateOf(1)));
  EXPECT_TRUE(set.insert(stateOf(1)));
}

TEST(WideSpaceSet, HoldsEachStateOnceThroughCollisionsAndGrowth) {
  using State = levels::PackedWords<levels::kWideMaxWords>;
  expectSetHoldsEachStateOnce<levels::PackedSet<State>>(20000);
  // Every hash alike: fewer states, still past two growths of the table.
  expectSetHoldsEachStateOnce<levels::PackedSet<State, SameHash>>(2100);
}

TEST(WideSpaceSet, GrowthIsSpreadOverTheInsertsThatFollow) {
  levels::PackedSet<levels::PackedWords<2>> set;
  bool grew = false;
  std::size_t longest = 0, run = 0;
  for (std::uint64_t i = 0; i < 100000; ++i) {
    set.insert(levels::PackedWords<2>{{i, ~i}});
    grew = grew || set.growing();
    run = set.growing() ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  EXPECT_TRUE(grew);
  // The table doubles at half load: moving C slots at a few per insert takes about C / 4 inserts,
  // and the move is done long before the next doubling (C / 2 inserts later).
  EXPECT_GT(longest, 1000u);
  EXPECT_LT(longest, 100000u / 2);
}

std::string blockJson(int x, int y, int w, int h) {
  return R"({"x":)" + std::to_string(x) + R"(,"y":)" + std::to_string(y) + R"(,"w":)" + std::to_string(w) +
         R"(,"h":)" + std::to_string(h) + "}";
}

// A 20 x 20 board full of two-cell blocks but for the key's row (10) and a few cells: the largest
// states there are. open: the one vertical block across the key's row can slide down out of it.
std::string crowdedTwenty(bool open) {
  std::string b = blockJson(0, 10, 2, 1);
  auto row = [&](int y, int from, int to) {
    for (int x = from; x + 1 <= to; x += 2) b += "," + blockJson(x, y, 2, 1);
  };
  for (int y = 0; y < 20; ++y) {
    if (y == 10) continue;
    if (y == 11 || y == 12) {
      row(y, 0, 9);
      row(y, 11, 18);
    } else {
      row(y, 0, 19);
    }
  }
  b += "," + blockJson(10, 10, 1, 2);
  if (!open) b += "," + blockJson(18, 10, 2, 1);
  return R"({"w":20,"h":20,"b":[)" + b + R"(],"e":{"x":20,"y":10}})";
}

struct BoardCase {
  const char* name;
  std::string line;
  levels::SolveStatus status;
  int moves;
};

TEST(WideSpaceBoards, TheNarrowestAndWidestBoardsSolve) {
  const BoardCase cases[] = {
      {"nine_by_one", R"({"w":9,"h":1,"b":[{"x":0,"y":0,"w":2,"h":1}],"e":{"x":9,"y":0}})", levels::SolveStatus::solved, 1},
      {"nine_by_one_shut",
       R"({"w":9,"h":1,"b":[{"x":0,"y":0,"w":2,"h":1},{"x":6,"y":0,"w":2,"h":1}],"e":{"x":9,"y":0}})",
       levels::SolveStatus::unsolvable, 0},
      {"crowded_twenty", crowdedTwenty(true), levels::SolveStatus::solved, 2},
      {"crowded_twenty_shut", crowdedTwenty(false), levels::SolveStatus::unsolvable, 0},
  };
  for (const BoardCase& c : cases) {
    SCOPED_TRACE(c.name);
    levels::ParsedLevel p = levels::parseLevel(c.line);
    ASSERT_TRUE(p.level) << p.error;
    std::optional<levels::Board> board = levels::Board::fromLevel(*p.level);
    ASSERT_TRUE(board);
    ASSERT_FALSE(levels::PackedSpace::fits(SearchLayout::from(*board))) << "the case must take the wide search";
    levels::SolveResult r = levels::solve(*board);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.moveCount(), c.moves);
    for (const levels::Move& m : r.moves) ASSERT_TRUE(board->apply(m));
    if (r.solved()) {
      EXPECT_TRUE(board->solved());
    }
  }
}

}  // namespace
