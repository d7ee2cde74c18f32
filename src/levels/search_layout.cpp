// Building the search layout from a board, and turning search states back into levels.
#include "levels/search_layout.h"

#include <algorithm>
#include <numeric>
#include <tuple>

namespace levels {

// Converts between a board and the per-slot positions a search works on. Building the layout fixes
// a slot order and records each piece's line, length and start, with the way back to its block
// index. The text forms and the rebuilt level all follow that slot order, so the position vectors
// handed to them must hold one entry per slot in the same order.
SearchLayout SearchLayout::from(const Board& board) {
  SearchLayout out;
  out.width = board.width();
  out.height = board.height();
  out.goal = board.goalColumn();
  const auto& pieces = board.pieces();
  std::vector<int> order(pieces.size());
  std::iota(order.begin(), order.end(), 0);
  // Sorting starts at the second entry so the first piece stays in slot 0; the board must
  // therefore have at least one piece.
  std::stable_sort(order.begin() + 1, order.end(), [&](int a, int b) {
    const Piece& pa = pieces[static_cast<std::size_t>(a)];
    const Piece& pb = pieces[static_cast<std::size_t>(b)];
    return std::tuple(pa.axis, pa.across(), pa.along()) < std::tuple(pb.axis, pb.across(), pb.along());
  });
  for (int index : order) {
    const Piece& p = pieces[static_cast<std::size_t>(index)];
    Slot s;
    s.axis = p.axis;
    s.length = p.length;
    s.across = p.across();
    // A piece of length 2 on a line of 6 cells can stand at 0 to 4.
    s.maxAlong = (p.axis == Axis::horizontal ? out.width : out.height) - p.length;
    out.slots.push_back(s);
    out.toBlock.push_back(index);
    out.start.push_back(p.along());
  }
  return out;
}

// A 6 x 6 board with a horizontal 2 in row 2 and a vertical 3 in column 0 gives "6x6:h2@2,v3@0,".
std::string SearchLayout::signature() const {
  std::string s = std::to_string(width) + "x" + std::to_string(height) + ":";
  for (const Slot& slot : slots) {
    s += slot.axis == Axis::horizontal ? 'h' : 'v';
    s += std::to_string(slot.length) + "@" + std::to_string(slot.across) + ",";
  }
  return s;
}

std::string SearchLayout::identity(const std::vector<int>& smallestAlong) const {
  std::string s = signature() + "|";
  for (int v : smallestAlong) s += std::to_string(v) + ",";
  return s;
}

// Blocks come out in slot order, so their indices are slots, not those of the original level. The
// exit sits one column past the last, in slot 0's row.
Level SearchLayout::levelAt(const std::vector<int>& along) const {
  Level level;
  level.w = width;
  level.h = height;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const Slot& s = slots[i];
    Block b;
    if (s.axis == Axis::horizontal) {
      b = Block{along[i], s.across, s.length, 1};
    } else {
      b = Block{s.across, along[i], 1, s.length};
    }
    level.blocks.push_back(b);
  }
  level.exit = Exit{static_cast<double>(width), static_cast<double>(slots.empty() ? 0 : slots[0].across)};
  return level;
}

}  // namespace levels
