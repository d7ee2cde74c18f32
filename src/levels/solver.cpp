// Optimal solver: picks the packed or the wide search space and turns the path into moves.
#include "levels/solver.h"

#include <algorithm>
#include <tuple>
#include <type_traits>

#include "levels/packed_space.h"
#include "levels/search_layout.h"
#include "levels/state_search.h"
#include "levels/wide_space.h"

namespace levels {

struct Solver::Buffers {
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

template <class Space>
SolveResult run(const Space& space, const SearchLayout& layout, const SolveOptions& options,
                SearchBuffers<Space>& buf) {
  SolveResult result;
  SearchEnd end = shortestPath(space, space.encode(layout.start), std::max<std::size_t>(options.maxStates, 1), buf);
  result.statesVisited = buf.states.size();
  if (end == SearchEnd::exhausted) {
    result.status = SolveStatus::unsolvable;
    return result;
  }
  if (end == SearchEnd::limit) {
    result.status = SolveStatus::limitReached;
    return result;
  }
  result.status = SolveStatus::solved;
  std::vector<std::uint32_t> chain;
  for (std::uint32_t i = static_cast<std::uint32_t>(buf.states.size() - 1); i != kNoParent; i = buf.parent[i]) {
    chain.push_back(i);
  }
  std::reverse(chain.begin(), chain.end());
  for (std::size_t k = 1; k < chain.size(); ++k) {
    std::vector<int> a = space.decode(buf.states[chain[k - 1]]);
    std::vector<int> b = space.decode(buf.states[chain[k]]);
    for (std::size_t slot = 0; slot < a.size(); ++slot) {
      if (a[slot] != b[slot]) {
        result.moves.push_back(Move{layout.toBlock[slot], b[slot] - a[slot]});
        break;
      }
    }
  }
  return result;
}

}  // namespace

SolveResult Solver::solve(const Board& board, const SolveOptions& options) {
  SearchLayout layout = SearchLayout::from(board);
  if (PackedSpace::fits(layout)) {
    PackedSpace space(layout);
    SolveResult r = run(space, layout, options, buffers_->packed);
    Buffers::trim(buffers_->packed);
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
