// Tables of the packed search space.
#include "levels/packed_space.h"

namespace levels {
namespace {

// Packs a whole board position into one 64-bit state, giving each block a bit field just wide
// enough for its offset along its axis. A layout must pass the fit check before a space is built
// from it, since the constructor checks nothing itself. The constructor then fixes each field's
// shift and mask and precomputes cell masks per offset, which encoding, decoding and the move
// bound read without changing.
unsigned bitsFor(int maxValue) {
  unsigned b = 0;
  while ((1 << b) <= maxValue) ++b;
  return b;
}

}  // namespace

bool PackedSpace::fits(const SearchLayout& layout) {
  if (layout.width > kMaxSide || layout.height > kMaxSide) return false;
  if (layout.slots.empty() || layout.slots.size() > static_cast<std::size_t>(kMaxSlots)) return false;
  unsigned bits = 0;
  for (const Slot& s : layout.slots) bits += bitsFor(s.maxAlong);
  // One bit stays free so FlatSet64's key + 1 never wraps.
  return bits <= 63;
}

const PackedSpace::Runs& PackedSpace::runs() {
  static const Runs table = [] {
    Runs r;
    for (unsigned line = 0; line < 256; ++line) {
      for (int p = 0; p < kMaxSide; ++p) {
        int n = 0;
        while (p - n - 1 >= 0 && !(line >> (p - n - 1) & 1u)) ++n;
        r.below[line][static_cast<std::size_t>(p)] = static_cast<std::uint8_t>(n);
        n = 0;
        while (p + n + 1 < kMaxSide && !(line >> (p + n + 1) & 1u)) ++n;
        r.above[line][static_cast<std::size_t>(p)] = static_cast<std::uint8_t>(n);
      }
    }
    return r;
  }();
  return table;
}

PackedSpace::PackedSpace(const SearchLayout& layout) {
  const int w = layout.width;
  const int h = layout.height;
  slotCount_ = static_cast<int>(layout.slots.size());
  rowMask_ = (1ull << w) - 1;
  colMask_ = (1ull << h) - 1;
  // For width 6 this is 0xC0: with those bits set in a line, its runs end at the board edge.
  rowFill_ = 0xFFu & ~static_cast<unsigned>(rowMask_);
  colFill_ = 0xFFu & ~static_cast<unsigned>(colMask_);
  unsigned shift = 0;
  for (int i = 0; i < slotCount_; ++i) {
    const Slot& s = layout.slots[static_cast<std::size_t>(i)];
    unsigned bits = bitsFor(s.maxAlong);
    shift_[i] = shift;
    valueMask_[i] = (1ull << bits) - 1;
    shift += bits;
    length_[i] = s.length;
    horizontal_[i] = s.axis == Axis::horizontal;
    lineShift_[i] = static_cast<unsigned>(horizontal_[i] ? s.across * w : s.across * h);
    for (int p = 0; p <= s.maxAlong; ++p) {
      std::uint64_t m = 0, t = 0;
      for (int k = 0; k < s.length; ++k) {
        int x = horizontal_[i] ? p + k : s.across;
        int y = horizontal_[i] ? s.across : p + k;
        m |= 1ull << (y * w + x);
        // The transposed mask numbers cells column by column, so a column is h adjacent bits, as a
        // row is w in the plain mask.
        t |= 1ull << (x * h + y);
      }
      cells_[i][p] = m;
      cellsT_[i][p] = t;
      // With the key in row 3, a vertical block of length 2 covers it at offsets 2 and 3, giving
      // 0b1100.
      if (!horizontal_[i] && i > 0 && p <= layout.slots[0].across && layout.slots[0].across < p + s.length) {
        keyRowCover_[i] |= 1u << p;
      }
    }
    column_[i] = s.across;
    // Blocks in one row cannot pass each other, so this one stays right of the key in every state
    // and can be counted once here.
    if (i > 0 && horizontal_[i] && s.across == layout.slots[0].across &&
        layout.start[static_cast<std::size_t>(i)] > layout.start[0]) {
      ++fixedBlockers_;
    }
  }
  // Shift 0 is the key block's field (slot 0), so the goal test is one mask and compare.
  goalBits_ = static_cast<std::uint64_t>(layout.goal);
}

int PackedSpace::movesLeftAtLeast(State s) const {
  const int key = static_cast<int>(s & valueMask_[0]);
  int bound = (key != static_cast<int>(goalBits_)) + fixedBlockers_;
  for (int i = 1; i < slotCount_; ++i) {
    // Columns left of the key's right edge are skipped. With the key at 1, length 2, goal 4 and
    // vertical blocks covering its row in columns 3 and 4, the bound is 1 + 2 = 3.
    if (keyRowCover_[i] == 0 || column_[i] < key + length_[0]) continue;
    bound += static_cast<int>(keyRowCover_[i] >> ((s >> shift_[i]) & valueMask_[i]) & 1u);
  }
  return bound;
}

PackedSpace::State PackedSpace::encode(const std::vector<int>& along) const {
  State s = 0;
  // Offsets are not masked, so each must lie in 0..maxAlong or it would spill into the next field.
  for (int i = 0; i < slotCount_; ++i) s |= static_cast<State>(along[static_cast<std::size_t>(i)]) << shift_[i];
  return s;
}

std::vector<int> PackedSpace::decode(State s) const {
  std::vector<int> out(static_cast<std::size_t>(slotCount_));
  for (int i = 0; i < slotCount_; ++i) out[static_cast<std::size_t>(i)] = static_cast<int>((s >> shift_[i]) & valueMask_[i]);
  return out;
}

}  // namespace levels
