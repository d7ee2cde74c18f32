// Optimal solver: picks the packed or the wide search space and turns the path into moves.
#include "levels/solver.h"

#include <algorithm>
#include <limits>
#include <tuple>
#include <type_traits>

#include "levels/packed_space.h"
#include "levels/search_layout.h"
#include "levels/state_search.h"
#include "levels/wide_space.h"

namespace levels {

struct Solver::Buffers {
  GuidedBuffers<PackedSpace> guided;
  SearchBuffers<PackedSpace> packed;
  // Made on the first solve of a board that needs them: most solvers only ever see small boards.
  std::tuple<std::unique_ptr<SearchBuffers<WideSpaceOf<1>>>, std::unique_ptr<SearchBuffers<WideSpaceOf<2>>>,
             std::unique_ptr<SearchBuffers<WideSpaceOf<4>>>, std::unique_ptr<SearchBuffers<WideSpaceOf<8>>>,
             std::unique_ptr<SearchBuffers<WideSpace>>>
      wide;

  // Room for a short solve's search, so it never stops to move its lists while they grow.
  static constexpr std::size_t kSmallSearch = 1u << 12;
  // A search larger than this gives its memory back when it ends: a solver kept for a thread's
  // lifetime holds no more than a short solve needs.
  static constexpr std::size_t kKeepStates = 1u << 16;

  Buffers() { makeRoom(packed); }

  template <class Space>
  static void makeRoom(SearchBuffers<Space>& b) {
    b.states.reserve(kSmallSearch);
    b.parent.reserve(kSmallSearch);
    b.moved.reserve(kSmallSearch);
  }

  static void trim(GuidedBuffers<PackedSpace>& b) {
    if (b.nodes.capacity() <= kKeepStates) return;
    b = GuidedBuffers<PackedSpace>();
  }

  template <class Space>
  static void trim(SearchBuffers<Space>& b) {
    if (b.states.capacity() <= kKeepStates && b.parent.capacity() <= kKeepStates) return;
    b = SearchBuffers<Space>();
    makeRoom(b);
  }

  template <class Space>
  SearchBuffers<Space>& wideFor() {
    auto& b = std::get<std::unique_ptr<SearchBuffers<Space>>>(wide);
    if (!b) b = std::make_unique<SearchBuffers<Space>>();
    return *b;
  }
};

Solver::Solver() : buffers_(std::make_unique<Buffers>()) {}
Solver::~Solver() = default;
Solver::Solver(Solver&&) noexcept = default;
Solver& Solver::operator=(Solver&&) noexcept = default;

namespace {

// The moves along a chain of states from the start to a goal.
template <class Space>
std::vector<Move> movesAlong(const Space& space, const SearchLayout& layout,
                             const std::vector<typename Space::State>& chain) {
  std::vector<Move> moves;
  for (std::size_t k = 1; k < chain.size(); ++k) {
    std::vector<int> a = space.decode(chain[k - 1]);
    std::vector<int> b = space.decode(chain[k]);
    for (std::size_t slot = 0; slot < a.size(); ++slot) {
      if (a[slot] != b[slot]) {
        moves.push_back(Move{layout.toBlock[slot], b[slot] - a[slot]});
        break;
      }
    }
  }
  return moves;
}

SolveResult resultOf(SearchEnd end, std::size_t visited) {
  SolveResult result;
  result.statesVisited = visited;
  result.status = end == SearchEnd::found       ? SolveStatus::solved
                  : end == SearchEnd::exhausted ? SolveStatus::unsolvable
                                                : SolveStatus::limitReached;
  return result;
}

template <class Space>
SolveResult bfsResult(const Space& space, const SearchLayout& layout, SearchEnd end, const SearchBuffers<Space>& buf) {
  SolveResult result = resultOf(end, buf.states.size());
  if (result.solved()) {
    std::vector<typename Space::State> chain;
    for (auto i = static_cast<std::uint32_t>(buf.states.size() - 1); i != kNoParent; i = buf.parent[i]) {
      chain.push_back(buf.states[i]);
    }
    std::reverse(chain.begin(), chain.end());
    result.moves = movesAlong(space, layout, chain);
  }
  return result;
}

template <class Space>
SolveResult run(const Space& space, const SearchLayout& layout, const SolveOptions& options,
                SearchBuffers<Space>& buf) {
  SearchEnd end = shortestPath(space, space.encode(layout.start), std::max<std::size_t>(options.maxStates, 1), buf);
  return bfsResult(space, layout, end, buf);
}

}  // namespace

// Breadth-first is the fastest way to most levels: their boards are tight, so its layers stay small
// and it needs no more per state than a set look-up. An open board, where many states lie within a
// few slides of the start, makes every layer large; there the guided search reaches a short
// solution through a small part of them. The breadth-first search therefore starts, and when it has
// seen kOpenStates states still within kOpenDepth slides of the start it stops for the guided
// search (which also tells an unsolvable board by walking its whole component), then carries on
// if that gives up after kGuidedStates. The figures come from timing the shipped packs (no level of
// which is open by this test) and the reference puzzles.
constexpr std::size_t kOpenStates = 256;
constexpr int kOpenDepth = 3;
constexpr std::size_t kGuidedStates = 4096;

SolveResult Solver::solve(const Board& board, const SolveOptions& options) {
  SearchLayout layout = SearchLayout::from(board);
  if (PackedSpace::fits(layout)) {
    PackedSpace space(layout);
    const std::size_t maxStates = std::max<std::size_t>(options.maxStates, 1);
    const PackedSpace::State start = space.encode(layout.start);
    SearchBuffers<PackedSpace>& bfs = buffers_->packed;
    SearchEnd end = startShortestPath(space, start, maxStates, kOpenStates, bfs);
    if (end == SearchEnd::paused && layout.slots[0].axis == Axis::horizontal) {
      int depth = 0;
      for (std::uint32_t i = bfs.parent[bfs.head]; i != kNoParent; i = bfs.parent[i]) ++depth;
      if (depth <= kOpenDepth) {
        GuidedBuffers<PackedSpace>& guided = buffers_->guided;
        std::uint32_t goal = 0;
        const SearchEnd g = guidedShortestPath(space, start, std::min(kGuidedStates, maxStates), guided, goal);
        if (g != SearchEnd::limit) {
          SolveResult r = resultOf(g, bfs.states.size() + guided.nodes.size());
          if (r.solved()) {
            std::vector<PackedSpace::State> chain;
            for (std::uint32_t i = goal; i != kNoParent; i = guided.nodes[i].parent) chain.push_back(guided.nodes[i].state);
            std::reverse(chain.begin(), chain.end());
            r.moves = movesAlong(space, layout, chain);
          }
          Buffers::trim(guided);
          return r;
        }
        Buffers::trim(guided);
      }
    }
    if (end == SearchEnd::paused) end = resumeShortestPath(space, maxStates, std::numeric_limits<std::size_t>::max(), bfs);
    SolveResult r = bfsResult(space, layout, end, bfs);
    Buffers::trim(bfs);
    return r;
  }
  return withWideSpace(layout, [&](const auto& space) {
    using Space = std::decay_t<decltype(space)>;
    SearchBuffers<Space>& buf = buffers_->template wideFor<Space>();
    SolveResult r = run(space, layout, options, buf);
    Buffers::trim(buf);
    return r;
  });
}

std::optional<Move> Solver::bestMove(const Board& board, const SolveOptions& options) {
  SolveResult r = solve(board, options);
  if (!r.solved() || r.moves.empty()) return std::nullopt;
  return r.moves.front();
}

namespace {

// The free functions share one solver per thread, so a short solve does not pay for setting up
// (and faulting in) fresh search buffers every time.
Solver& threadSolver() {
  thread_local Solver solver;
  return solver;
}

}  // namespace

SolveResult solve(const Board& board, const SolveOptions& options) { return threadSolver().solve(board, options); }

std::optional<Move> bestMove(const Board& board, const SolveOptions& options) {
  return threadSolver().bestMove(board, options);
}

}  // namespace levels
