// Optimal solving: known optimal counts, replayable solutions, hints, unsolvable and large boards.
#include "levels/solver.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "level_picture.h"
#include "levels/packed_space.h"
#include "levels/search_layout.h"
#include "levels/state_search.h"
#include "levels/wide_space.h"

namespace {

using levels::Board;
using levels::SolveStatus;
using levels_test::levelFromRows;

struct Reference {
  int moves;
  std::string line;
};

const char* const kReferenceFile = TARNFOLD_TEST_DATA_DIR "/reference-puzzles.txt";

// The reference puzzles with their known optimal move counts, one "MOVES LEVEL-JSON" per line.
// A missing, empty or malformed file is a test failure with the reason, never an empty list that
// lets the cases pass without checking anything.
std::vector<Reference> referencePuzzles() {
  std::vector<Reference> out;
  std::ifstream in(kReferenceFile);
  if (!in) {
    ADD_FAILURE() << "cannot read " << kReferenceFile;
    return out;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty()) continue;
    auto space = line.find(' ');
    int moves = -1;
    if (space != std::string::npos && space > 0 &&
        line.find_first_not_of("0123456789") == space)
      moves = std::stoi(line.substr(0, space));
    if (moves < 0) {
      ADD_FAILURE() << kReferenceFile << ":" << number << ": not \"MOVES LEVEL\": " << line.substr(0, 60);
      continue;
    }
    out.push_back({moves, line.substr(space + 1)});
  }
  if (out.empty()) ADD_FAILURE() << kReferenceFile << " holds no reference puzzles";
  return out;
}

Board boardOf(const std::string& line) {
  levels::ParsedLevel p = levels::parseLevel(line);
  EXPECT_TRUE(p.level) << p.error;
  std::string why;
  std::optional<Board> b = Board::fromLevel(p.level.value_or(levels::Level{}), &why);
  EXPECT_TRUE(b) << why;
  return b.value_or(*Board::fromLevel(levelFromRows({"AA"})));
}

Board boardOf(const std::vector<std::string>& rows) {
  std::string why;
  std::optional<Board> b = Board::fromLevel(levelFromRows(rows), &why);
  EXPECT_TRUE(b) << why;
  return b.value_or(*Board::fromLevel(levelFromRows({"AA"})));
}

// Replays the moves on the board: each must be legal, and the last must win.
void expectReplayWins(Board board, const std::vector<levels::Move>& moves) {
  for (std::size_t i = 0; i < moves.size(); ++i) {
    ASSERT_FALSE(board.solved()) << "won early, before move " << i;
    ASSERT_TRUE(board.apply(moves[i])) << "move " << i << " (" << moves[i].block << ", " << moves[i].delta << ")";
  }
  EXPECT_TRUE(board.solved());
}

TEST(SolverReference, FindsTheKnownOptimalCountAndAWinningSolution) {
  std::vector<Reference> refs = referencePuzzles();
  ASSERT_FALSE(refs.empty());
  levels::Solver solver;
  for (const Reference& ref : refs) {
    SCOPED_TRACE(ref.line);
    Board board = boardOf(ref.line);
    levels::SolveResult r = solver.solve(board);
    ASSERT_EQ(r.status, SolveStatus::solved);
    EXPECT_EQ(r.moveCount(), ref.moves);
    expectReplayWins(board, r.moves);
  }
}

// The wide search serves boards the bitboards cannot hold; it must agree with them exactly. The
// puzzles with big searches are left out: the wide search is slow under the sanitizers.
TEST(SolverReference, WideAndPackedSearchesAgree) {
  for (const Reference& ref : referencePuzzles()) {
    SCOPED_TRACE(ref.line);
    levels::SearchLayout layout = levels::SearchLayout::from(boardOf(ref.line));
    levels::PackedSpace packed(layout);
    levels::WideSpace wide(layout);
    levels::SearchBuffers<levels::PackedSpace> pb;
    levels::SearchBuffers<levels::WideSpace> wb;
    ASSERT_EQ(levels::shortestPath(packed, packed.encode(layout.start), 1u << 22, pb), levels::SearchEnd::found);
    if (pb.states.size() > 5000) continue;
    ASSERT_EQ(levels::shortestPath(wide, wide.encode(layout.start), 1u << 22, wb), levels::SearchEnd::found);
    // Both list neighbours in the same order, so the searches run in lockstep.
    ASSERT_EQ(pb.states.size(), wb.states.size());
    EXPECT_EQ(packed.decode(pb.states.back()), wide.decode(wb.states.back()));

    auto ps = levels::walkComponent(packed, packed.encode(layout.start), 1u << 22, pb);
    if (ps.states > 10000) continue;
    auto ws = levels::walkComponent(wide, wide.encode(layout.start), 1u << 22, wb);
    EXPECT_EQ(ps.states, ws.states);
    EXPECT_EQ(ps.solvedStates, ws.solvedStates);
    EXPECT_EQ(ps.startDistance, ref.moves);
    EXPECT_EQ(ws.startDistance, ref.moves);
    EXPECT_EQ(ps.farthest, ws.farthest);
    EXPECT_EQ(ps.farthestStates.size(), ws.farthestStates.size());
  }
}

TEST(Solver, KeyAlreadyAtTheExitNeedsNoMoves) {
  Board board = boardOf({"......", "......", "..BBAA", "......", "......", "......"});
  levels::SolveResult r = levels::solve(board);
  EXPECT_EQ(r.status, SolveStatus::solved);
  EXPECT_EQ(r.moveCount(), 0);
  EXPECT_TRUE(r.moves.empty());
  EXPECT_FALSE(levels::bestMove(board).has_value());
}

TEST(Solver, UnsolvableBoards) {
  // A horizontal block right of the key in its row can never leave it.
  Board behind = boardOf({"......", "......", "AA..BB", "......", "......", "......"});
  // Nothing can move at all.
  Board locked = boardOf({"AAB", "CDB", "CDE", "FFE"});
  for (const Board& b : {behind, locked}) {
    levels::SolveResult r = levels::solve(b);
    EXPECT_EQ(r.status, SolveStatus::unsolvable);
    EXPECT_TRUE(r.moves.empty());
    EXPECT_FALSE(levels::bestMove(b).has_value());
  }
  EXPECT_EQ(levels::solve(locked).statesVisited, 1u);
}

TEST(Solver, BlockedKeyNeedsBlockersCleared) {
  // B (three long, at the top) can only clear the key's row downward, once D is out of its way;
  // C goes up. So: D aside, B down, C up, key across.
  Board board = boardOf({"...B..", "...B..", "AA.BC.", "....C.", "..DD..", "......"});
  levels::SolveResult r = levels::solve(board);
  ASSERT_TRUE(r.solved());
  EXPECT_EQ(r.moveCount(), 4);
  expectReplayWins(board, r.moves);
}

TEST(Solver, HintIsTheFirstStepOfAnOptimalSolution) {
  levels::Solver solver;
  for (const Reference& ref : referencePuzzles()) {
    SCOPED_TRACE(ref.line);
    Board board = boardOf(ref.line);
    std::optional<levels::Move> hint = solver.bestMove(board);
    ASSERT_TRUE(hint);
    ASSERT_TRUE(board.apply(*hint));
    EXPECT_EQ(solver.solve(board).moveCount(), ref.moves - 1);
  }
}

TEST(Solver, BoardsTooBigForBitboards) {
  // 9 x 9 and 20 x 20 take the wide search. In both the block in the key's way is boxed in above
  // and below, so a third block has to move first.
  std::vector<std::string> nine(9, std::string(9, '.'));
  nine[1] = ".....EE..";
  nine[4] = "AA....B..";
  nine[5] = "......B..";
  nine[6] = "......B..";
  nine[7] = "....CCC..";
  Board b9 = boardOf(nine);
  levels::SolveResult r9 = levels::solve(b9);
  ASSERT_TRUE(r9.solved());
  EXPECT_EQ(r9.moveCount(), 3);
  expectReplayWins(b9, r9.moves);

  std::vector<std::string> big(20, std::string(20, '.'));
  big[10] = "AA.................B";
  big[11] = "...................B";
  big[12] = "..................CC";
  big[9] = "...................D";
  big[8] = "...................D";
  big[7] = "..................EE";
  Board b20 = boardOf(big);
  levels::SolveResult r20 = levels::solve(b20);
  ASSERT_TRUE(r20.solved());
  EXPECT_EQ(r20.moveCount(), 3);  // C aside, B down, key across
  expectReplayWins(b20, r20.moves);
}

TEST(Solver, NonSquareBoards) {
  // 7 x 4: B can only leave the key's row downward, all the way, once C has moved.
  Board wide = boardOf({"..B....", "AAB....", ".......", "..CC..."});
  levels::SolveResult r = levels::solve(wide);
  ASSERT_TRUE(r.solved());
  EXPECT_EQ(r.moveCount(), 3);
  expectReplayWins(wide, r.moves);
}

TEST(Solver, StopsAtTheStateLimit) {
  std::vector<Reference> refs = referencePuzzles();
  ASSERT_FALSE(refs.empty());
  Board board = boardOf(refs.back().line);
  levels::SolveResult r = levels::solve(board, levels::SolveOptions{50});
  EXPECT_EQ(r.status, SolveStatus::limitReached);
  EXPECT_TRUE(r.moves.empty());
  EXPECT_LE(r.statesVisited, 50u);
}

}  // namespace
