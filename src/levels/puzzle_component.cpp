// Component analysis on whichever search space fits the board.
#include "levels/puzzle_component.h"

#include "levels/packed_space.h"
#include "levels/search_layout.h"
#include "levels/state_search.h"
#include "levels/wide_space.h"

namespace levels {
namespace {

// Measures everything reachable from a board by walking it in the packed space when the layout
// fits one word, otherwise in a wide one. Both routes run the same template, which encodes the
// start, walks, and decodes chosen states back through the layout.
template <class Space>
PuzzleComponent analyse(const Space& space, const SearchLayout& layout, std::size_t maxStates) {
  SearchBuffers<Space> buf;
  auto shape = walkComponent(space, space.encode(layout.start), maxStates, buf);
  PuzzleComponent out;
  out.complete = shape.complete;
  out.states = shape.states;
  // Set before the completeness check, because the walk reports the least state it saw even when
  // cut short.
  out.identity = layout.identity(space.decode(shape.smallest));
  if (!shape.complete) return out;
  out.optimalMoves = shape.startDistance;
  out.hardestMoves = shape.farthest;
  // The farthest states are sorted, so the front one is the least; there are none when no goal is
  // reachable.
  if (!shape.farthestStates.empty()) out.hardest = layout.levelAt(space.decode(shape.farthestStates.front()));
  return out;
}

}  // namespace

PuzzleComponent analyseComponent(const Board& board, std::size_t maxStates) {
  SearchLayout layout = SearchLayout::from(board);
  if (maxStates == 0) maxStates = 1;
  if (PackedSpace::fits(layout)) return analyse(PackedSpace(layout), layout, maxStates);
  return withWideSpace(layout, [&](const auto& space) { return analyse(space, layout, maxStates); });
}

}  // namespace levels
