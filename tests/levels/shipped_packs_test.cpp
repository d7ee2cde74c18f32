// The five shipped packs: 50 levels each, 6 x 6, graded into their bands and ordered within.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "levels/board.h"
#include "levels/pack_check.h"
#include "levels/solver.h"

namespace {

// Optimal move counts allowed in one pack, both ends included.
struct Band {
  int lo, hi;
};

TEST(ShippedPacks, GradedEasyToHard) {
  // Indexed by pack number. The bands adjoin without overlapping: 9 moves belongs to pack 0 and 10
  // to pack 1.
  const Band bands[5] = {{3, 9}, {10, 16}, {17, 24}, {25, 33}, {34, 1000}};
  levels::Solver solver;
  for (int pack = 0; pack < 5; ++pack) {
    std::string path = std::string(TARNFOLD_CONTENT_DIR) + "/tarnfold/" + std::to_string(pack);
    SCOPED_TRACE(path);
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "missing pack";
    std::stringstream text;
    text << in.rdbuf();
    // The lines are views into this string, so it has to outlive them. Splitting text.str()
    // directly would leave them pointing at a destroyed temporary.
    std::string all = text.str();
    std::vector<std::string_view> lines = levels::splitLines(all);
    // The game reads level i from line i: the first 50 lines hold the levels, anything after is blank.
    ASSERT_GE(lines.size(), 50u);
    for (std::size_t i = 50; i < lines.size(); ++i) EXPECT_TRUE(levels::isBlank(lines[i])) << "line " << i + 1;
    // Starts again at 0 for each pack, so order is checked only within a pack. Equal neighbours
    // pass; only a drop in the count fails.
    int previous = 0;
    for (std::size_t i = 0; i < 50; ++i) {
      levels::ParsedLevel p = levels::parseLevel(lines[i]);
      ASSERT_TRUE(p.level) << "line " << i + 1 << ": " << p.error;
      std::optional<levels::Board> board = levels::Board::fromLevel(*p.level);
      ASSERT_TRUE(board) << "line " << i + 1;
      EXPECT_EQ(board->width(), 6);
      EXPECT_EQ(board->height(), 6);
      levels::SolveResult r = solver.solve(*board);
      // Stops the whole test, later packs included, because the counts compared below mean nothing
      // without a solution.
      ASSERT_TRUE(r.solved()) << "line " << i + 1;
      EXPECT_GE(r.moveCount(), bands[pack].lo) << "line " << i + 1;
      EXPECT_LE(r.moveCount(), bands[pack].hi) << "line " << i + 1;
      EXPECT_GE(r.moveCount(), previous) << "line " << i + 1 << " is easier than the one before";
      previous = r.moveCount();
    }
    // After the loop, previous holds the count of level 50. The band alone would accept 34 there.
    if (pack == 4) {
      EXPECT_GE(previous, 45) << "the last expert level should need 45 moves or more";
    }
  }
}

}  // namespace
