// The guided (best-first) search and the solver's choice of it: the same optimal lengths as the
// breadth-first search, its lower bound, and the hand-over back when it gives up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "level_picture.h"
#include "levels/board.h"
#include "levels/packed_space.h"
#include "levels/search_layout.h"
#include "levels/solver.h"
#include "levels/state_search.h"

namespace {

using levels::Board;
using levels::PackedSpace;
using levels::SearchEnd;
using levels_test::levelFromRows;

struct Case {
  std::string name;
  Board board;
};

Board fromJson(const std::string& json) {
  levels::ParsedLevel p = levels::parseLevel(json);
  EXPECT_TRUE(p.level) << p.error << ": " << json;
  std::optional<Board> b = Board::fromLevel(p.level.value_or(levels::Level{}));
  EXPECT_TRUE(b) << json;
  return b.value_or(*Board::fromLevel(levelFromRows({"AA"})));
}

Board fromRows(const std::vector<std::string>& rows) {
  std::optional<Board> b = Board::fromLevel(levelFromRows(rows));
  EXPECT_TRUE(b);
  return b.value_or(*Board::fromLevel(levelFromRows({"AA"})));
}

void addLines(const std::string& path, const std::string& prefix, std::vector<Case>& out) {
  std::ifstream in(path);
  EXPECT_TRUE(in) << "cannot read " << path;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    auto brace = line.find('{');
    if (brace == std::string::npos) continue;
    out.push_back({prefix + ":" + std::to_string(number), fromJson(line.substr(brace))});
  }
}

// Open boards (many states within a few slides of the start), which the solver hands to the guided
// search: one unsolvable with a small component, one unsolvable with a component past the guided
// search's budget, so the breadth-first search has to carry on.
const char* const kOpenSmallUnsolvable =
    R"({"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1},{"x":4,"y":3,"w":2,"h":1},{"x":0,"y":5,"w":2,"h":1},)"
    R"({"x":0,"y":0,"w":1,"h":2},{"x":2,"y":0,"w":1,"h":2},{"x":3,"y":1,"w":2,"h":1}],"e":{"x":6,"y":3}})";
const char* const kOpenLargeUnsolvable =
    R"({"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1},{"x":4,"y":3,"w":2,"h":1},{"x":0,"y":5,"w":2,"h":1},)"
    R"({"x":3,"y":4,"w":2,"h":1},{"x":0,"y":0,"w":1,"h":2},{"x":2,"y":0,"w":1,"h":2},{"x":5,"y":0,"w":1,"h":2},)"
    R"({"x":3,"y":2,"w":2,"h":1}],"e":{"x":6,"y":3}})";

// The reference puzzles, every shipped level, and small boards for the edges.
std::vector<Case> cases() {
  std::vector<Case> out;
  addLines(TARNFOLD_TEST_DATA_DIR "/reference-puzzles.txt", "reference", out);
  for (int pack = 0; pack < 5; ++pack) {
    addLines(TARNFOLD_CONTENT_DIR "/tarnfold/" + std::to_string(pack), "pack " + std::to_string(pack), out);
  }
  out.push_back({"already solved", fromRows({"......", "......", "..BBAA", "......", "......", "......"})});
  out.push_back({"horizontal block ahead of the key", fromRows({"......", "......", "AA..BB", "......", "......", "......"})});
  out.push_back({"nothing moves", fromRows({"AAB", "CDB", "CDE", "FFE"})});
  out.push_back({"blockers cleared in order", fromRows({"...B..", "...B..", "AA.BC.", "....C.", "..DD..", "......"})});
  out.push_back({"not square", fromRows({"..B....", "AAB....", ".......", "..CC..."})});
  out.push_back({"open, small component, unsolvable", fromJson(kOpenSmallUnsolvable)});
  out.push_back({"open, large component, unsolvable", fromJson(kOpenLargeUnsolvable)});
  return out;
}

int pathLength(const std::vector<std::uint32_t>& parent, std::uint32_t goal) {
  int n = 0;
  for (std::uint32_t i = parent[goal]; i != levels::kNoParent; i = parent[i]) ++n;
  return n;
}

void expectReplayWins(Board board, const std::vector<levels::Move>& moves) {
  for (std::size_t i = 0; i < moves.size(); ++i) {
    ASSERT_FALSE(board.solved()) << "won early, before move " << i;
    ASSERT_TRUE(board.apply(moves[i])) << "move " << i;
  }
  EXPECT_TRUE(board.solved());
}

// The guided search run to the end agrees with the breadth-first one on every board: found or
// not, and the length of the solution; its parent links are a chain of single slides.
TEST(GuidedSearch, FindsWhatTheBreadthFirstSearchFinds) {
  levels::SearchBuffers<PackedSpace> bfs;
  levels::GuidedBuffers<PackedSpace> guided;
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    levels::SearchLayout layout = levels::SearchLayout::from(c.board);
    ASSERT_TRUE(PackedSpace::fits(layout));
    PackedSpace space(layout);
    const PackedSpace::State start = space.encode(layout.start);
    const SearchEnd wide = levels::shortestPath(space, start, 1u << 22, bfs);
    std::uint32_t goal = 0;
    const SearchEnd led = levels::guidedShortestPath(space, start, 1u << 22, guided, goal);
    ASSERT_EQ(led, wide);
    if (wide != SearchEnd::found) continue;
    std::vector<std::uint32_t> parent;
    for (const auto& node : guided.nodes) parent.push_back(node.parent);
    EXPECT_TRUE(space.isGoal(guided.nodes[goal].state));
    EXPECT_EQ(pathLength(parent, goal), pathLength(bfs.parent, static_cast<std::uint32_t>(bfs.states.size() - 1)));
    for (std::uint32_t i = goal; parent[i] != levels::kNoParent; i = parent[i]) {
      std::vector<int> a = space.decode(guided.nodes[parent[i]].state);
      std::vector<int> b = space.decode(guided.nodes[i].state);
      int changed = 0;
      for (std::size_t k = 0; k < a.size(); ++k) changed += a[k] != b[k];
      ASSERT_EQ(changed, 1) << "not one slide";
    }
  }
}

// The lower bound that leads the search: zero on a goal, and one slide moves it by at most one
// (together these make it never more than the slides left), with the step-wise update equal to
// the bound worked out afresh. Checked on every slide out of every state the breadth-first search
// meets on the reference puzzles and the small boards.
TEST(GuidedSearch, TheBoundIsConsistentAndZeroOnGoals) {
  levels::SearchBuffers<PackedSpace> bfs;
  for (const Case& c : cases()) {
    if (c.name.rfind("pack", 0) == 0) continue;
    SCOPED_TRACE(c.name);
    levels::SearchLayout layout = levels::SearchLayout::from(c.board);
    PackedSpace space(layout);
    levels::walkComponent(space, space.encode(layout.start), 1u << 16, bfs);
    int checked = 0;
    for (PackedSpace::State s : bfs.states) {
      const int bound = space.movesLeftAtLeast(s);
      if (space.isGoal(s)) EXPECT_EQ(bound, 0);
      else EXPECT_GE(bound, 1);
      space.forEachNeighbour(s, -1, [&](int slot, int delta, PackedSpace::State n) {
        const int next = space.movesLeftAfter(s, bound, slot, delta);
        ++checked;
        EXPECT_EQ(next, space.movesLeftAtLeast(n)) << "slot " << slot << " by " << delta;
        EXPECT_LE(std::abs(next - bound), 1) << "slot " << slot << " by " << delta;
      });
    }
    if (bfs.states.size() > 1) {
      EXPECT_GT(checked, 0);
    }
  }
}

// Every piece in the key's row ahead of it counts, vertical or horizontal; pieces behind it or
// off its row do not.
TEST(GuidedSearch, TheBoundCountsThePiecesAheadOfTheKey) {
  struct BoundCase {
    std::vector<std::string> rows;
    int bound;
  };
  const std::vector<BoundCase> table = {
      {{"......", "......", "....AA", "......"}, 0},
      {{"......", "......", "AA....", "......"}, 1},
      {{"..B...", "..B...", "AA....", "......"}, 1},      // B stands above the row
      {{"......", "..B...", "AAB...", "......"}, 2},
      {{"......", "B..CD.", "BAACD.", "......"}, 3},      // B is behind the key
      {{"......", "......", "AA..CC", "..B..."}, 2},      // C ahead for good; B below the row
  };
  for (const BoundCase& c : table) {
    SCOPED_TRACE(c.rows[2]);
    levels::SearchLayout layout = levels::SearchLayout::from(fromRows(c.rows));
    PackedSpace space(layout);
    EXPECT_EQ(space.movesLeftAtLeast(space.encode(layout.start)), c.bound);
  }
}

// The solver, whichever search it takes for a board (breadth-first, guided, or guided then
// breadth-first again), gives what the breadth-first search alone gives: the status, an optimal
// count and a solution that wins; on the boards it cannot solve, the same count of states.
TEST(GuidedSearch, TheSolverAgreesWithTheBreadthFirstSearch) {
  levels::Solver solver;
  levels::SearchBuffers<PackedSpace> bfs;
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    levels::SearchLayout layout = levels::SearchLayout::from(c.board);
    PackedSpace space(layout);
    const SearchEnd end = levels::shortestPath(space, space.encode(layout.start), levels::SolveOptions{}.maxStates, bfs);
    levels::SolveResult r = solver.solve(c.board);
    if (end == SearchEnd::found) {
      ASSERT_EQ(r.status, levels::SolveStatus::solved);
      EXPECT_EQ(r.moveCount(), pathLength(bfs.parent, static_cast<std::uint32_t>(bfs.states.size() - 1)));
      expectReplayWins(c.board, r.moves);
    } else {
      EXPECT_EQ(r.status, levels::SolveStatus::unsolvable);
      EXPECT_TRUE(r.moves.empty());
      if (c.name.find("large") != std::string::npos) {
        EXPECT_EQ(r.statesVisited, bfs.states.size());
      }
    }
  }
}

// A state limit between the pause and the guided search's budget bounds the guided search too: an
// open board whose component is larger than the limit is reported as a limit, not unsolvable.
TEST(GuidedSearch, TheStateLimitHoldsOnOpenBoards) {
  levels::Solver solver;
  levels::SolveResult r = solver.solve(fromJson(kOpenSmallUnsolvable), levels::SolveOptions{500});
  EXPECT_EQ(r.status, levels::SolveStatus::limitReached);
  EXPECT_TRUE(r.moves.empty());
}

}  // namespace
