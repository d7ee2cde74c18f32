// Optimal-solve speed: each reference puzzle alone (with the solver's buffers warm, from a new
// solver, and by the breadth-first search alone, which was the whole solver before open boards
// took the guided search), and every level of the five shipped packs.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "levels/board.h"
#include "levels/level.h"
#include "levels/packed_space.h"
#include "levels/search_layout.h"
#include "levels/solver.h"
#include "levels/state_search.h"

namespace {

std::vector<std::string> readLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (line.find('{') != std::string::npos) lines.push_back(line);
  }
  return lines;
}

std::optional<levels::Board> boardOf(const std::string& json) {
  levels::ParsedLevel p = levels::parseLevel(json);
  if (!p.level) return std::nullopt;
  return levels::Board::fromLevel(*p.level);
}

void solveOne(benchmark::State& state, levels::Board board) {
  levels::Solver solver;
  std::size_t visited = 0;
  int moves = 0;
  for (auto _ : state) {
    levels::SolveResult r = solver.solve(board);
    benchmark::DoNotOptimize(r.moves.data());
    visited += r.statesVisited;
    moves = r.moveCount();
  }
  state.counters["moves"] = moves;
  state.counters["states"] = benchmark::Counter(static_cast<double>(visited), benchmark::Counter::kAvgIterations);
  state.counters["states/s"] = benchmark::Counter(static_cast<double>(visited), benchmark::Counter::kIsRate);
}

// A solve through levels::solve(), as the game's par does, and one by a new Solver every time.
void solveFree(benchmark::State& state, levels::Board board) {
  int moves = 0;
  for (auto _ : state) {
    levels::SolveResult r = levels::solve(board);
    benchmark::DoNotOptimize(r.moves.data());
    moves = r.moveCount();
  }
  state.counters["moves"] = moves;
}

void solveCold(benchmark::State& state, levels::Board board) {
  int moves = 0;
  for (auto _ : state) {
    levels::SolveResult r = levels::Solver().solve(board);
    benchmark::DoNotOptimize(r.moves.data());
    moves = r.moveCount();
  }
  state.counters["moves"] = moves;
}

// The breadth-first search on its own, with warm buffers and the layout made each time, as a solve.
void solveBreadthFirst(benchmark::State& state, levels::Board board) {
  levels::SearchBuffers<levels::PackedSpace> buffers;
  std::size_t visited = 0;
  for (auto _ : state) {
    levels::SearchLayout layout = levels::SearchLayout::from(board);
    if (!levels::PackedSpace::fits(layout)) {
      state.SkipWithError("board too large for the packed search");
      break;
    }
    levels::PackedSpace space(layout);
    levels::SearchEnd end = levels::shortestPath(space, space.encode(layout.start), levels::SolveOptions{}.maxStates, buffers);
    benchmark::DoNotOptimize(end);
    visited += buffers.states.size();
  }
  state.counters["states"] = benchmark::Counter(static_cast<double>(visited), benchmark::Counter::kAvgIterations);
}

void solveAll(benchmark::State& state, std::vector<levels::Board> boards) {
  levels::Solver solver;
  std::size_t visited = 0;
  for (auto _ : state) {
    for (const levels::Board& b : boards) {
      levels::SolveResult r = solver.solve(b);
      benchmark::DoNotOptimize(r.moves.data());
      visited += r.statesVisited;
    }
  }
  state.counters["levels"] = static_cast<double>(boards.size());
  state.counters["states"] = benchmark::Counter(static_cast<double>(visited), benchmark::Counter::kAvgIterations);
  state.counters["states/s"] = benchmark::Counter(static_cast<double>(visited), benchmark::Counter::kIsRate);
}

}  // namespace

int main(int argc, char** argv) {
  for (const std::string& line : readLines(std::string(TARNFOLD_TEST_DATA_DIR) + "/reference-puzzles.txt")) {
    auto space = line.find(' ');
    std::optional<levels::Board> board = boardOf(line.substr(space + 1));
    if (!board) continue;
    // Microseconds, so a short solve reads as more than a rounded thousandth of a millisecond.
    benchmark::RegisterBenchmark(("SolveReference/" + line.substr(0, space) + "_moves").c_str(), solveOne, *board)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("SolveReferenceFree/" + line.substr(0, space) + "_moves").c_str(), solveFree, *board)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("SolveReferenceCold/" + line.substr(0, space) + "_moves").c_str(), solveCold, *board)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("SolveReferenceBreadthFirst/" + line.substr(0, space) + "_moves").c_str(),
                                 solveBreadthFirst, *board)
        ->Unit(benchmark::kMicrosecond);
  }
  std::vector<levels::Board> packBoards;
  for (int pack = 0; pack < 5; ++pack) {
    std::vector<levels::Board> boards;
    for (const std::string& line : readLines(std::string(TARNFOLD_CONTENT_DIR) + "/tarnfold/" + std::to_string(pack))) {
      if (std::optional<levels::Board> b = boardOf(line)) boards.push_back(*b);
    }
    if (boards.empty()) continue;
    packBoards.insert(packBoards.end(), boards.begin(), boards.end());
    benchmark::RegisterBenchmark(("SolvePack/" + std::to_string(pack)).c_str(), solveAll, boards)
        ->Unit(benchmark::kMillisecond);
  }
  if (!packBoards.empty()) {
    benchmark::RegisterBenchmark("SolveAllPacks", solveAll, packBoards)->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
