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
  std::tuple<SearchBuffers<WideSpaceOf<1>>, SearchBuffers<WideSpaceOf<2>>, SearchBuffers<WideSpaceOf<4>>,
             SearchBuffers<WideSpaceOf<8>>, SearchBuffers<WideSpace>>
      wide;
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
    return run(space, layout, options, buffers_->packed);
  }
  return withWideSpace(layout, [&](const auto& space) {
    using Space = std::decay_t<decltype(space)>;
    return run(space, layout, options, std::get<SearchBuffers<Space>>(buffers_->wide));
  });
}

std::optional<Move> Solver::bestMove(const Board& board, const SolveOptions& options) {
  SolveResult r = solve(board, options);
  if (!r.solved() || r.moves.empty()) return std::nullopt;
  return r.moves.front();
}

SolveResult solve(const Board& board, const SolveOptions& options) { return Solver().solve(board, options); }

std::optional<Move> bestMove(const Board& board, const SolveOptions& options) {
  return Solver().bestMove(board, options);
}

}  // namespace levels
