// Search space for small boards: a whole state in one 64-bit word, occupancy as 64-bit bitboards.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "levels/flat_set.h"
#include "levels/search_layout.h"

namespace levels {

class PackedSpace {
 public:
  using State = std::uint64_t;
  using Set = FlatSet64;
  using Index = FlatIndex64;

  static constexpr int kMaxSide = 8;
  static constexpr int kMaxSlots = 32;

  // True when every cell fits one bit of a mask and every position fits the state word.
  static bool fits(const SearchLayout& layout);

  explicit PackedSpace(const SearchLayout& layout);

  State encode(const std::vector<int>& along) const;
  std::vector<int> decode(State s) const;
  bool isGoal(State s) const { return (s & valueMask_[0]) == goalBits_; }

  // A lower bound on the slides left to win from s: one for the key block unless it stands on the
  // goal, and one for every piece in its row between it and the exit, each of which has to move at
  // least once. One slide changes it by at most one (the key block only ever slides through free
  // cells, so it never passes a piece), which keeps a search guided by it exact.
  int movesLeftAtLeast(State s) const;
  // The same bound for the state one slide of slot by delta away from s, given s's bound.
  int movesLeftAfter(State s, int bound, int slot, int delta) const {
    const int key = static_cast<int>(s & valueMask_[0]);
    if (slot == 0) return bound - (key != static_cast<int>(goalBits_)) + (key + delta != static_cast<int>(goalBits_));
    const unsigned cover = keyRowCover_[static_cast<std::size_t>(slot)];
    if (cover == 0 || column_[static_cast<std::size_t>(slot)] < key + length_[0]) return bound;
    const int p = static_cast<int>((s >> shift_[slot]) & valueMask_[slot]);
    return bound - static_cast<int>(cover >> p & 1u) + static_cast<int>(cover >> (p + delta) & 1u);
  }

  // Calls f(slot, delta, next) for every state one slide away, except slides of skipSlot.
  template <class F>
  void forEachNeighbour(State s, int skipSlot, F&& f) const {
    std::uint64_t occ = 0;   // bit y * width + x
    std::uint64_t occT = 0;  // bit x * height + y, so a column is a contiguous run of bits
    std::array<int, kMaxSlots> pos;
    for (int i = 0; i < slotCount_; ++i) {
      int p = static_cast<int>((s >> shift_[i]) & valueMask_[i]);
      pos[i] = p;
      occ |= cells_[i][p];
      occT |= cellsT_[i][p];
    }
    for (int i = 0; i < slotCount_; ++i) {
      if (i == skipSlot) continue;
      const int p = pos[i];
      unsigned line;
      if (horizontal_[i]) {
        line = static_cast<unsigned>((occ >> lineShift_[i]) & rowMask_) | rowFill_;
      } else {
        line = static_cast<unsigned>((occT >> lineShift_[i]) & colMask_) | colFill_;
      }
      const int down = runs_->below[line][static_cast<std::size_t>(p)];
      const int up = runs_->above[line][static_cast<std::size_t>(p + length_[i] - 1)];
      const unsigned sh = shift_[i];
      for (int d = 1; d <= down; ++d) f(i, -d, s - (static_cast<std::uint64_t>(d) << sh));
      for (int d = 1; d <= up; ++d) f(i, d, s + (static_cast<std::uint64_t>(d) << sh));
    }
  }

 private:
  // Free cells directly below / above each position on a line of up to 8 cells, where a set bit is
  // a blocked cell; cells past the board's side are set by the fill masks.
  struct Runs {
    std::array<std::array<std::uint8_t, kMaxSide>, 256> below{};
    std::array<std::array<std::uint8_t, kMaxSide>, 256> above{};
  };
  static const Runs& runs();

  const Runs* runs_ = &runs();
  int slotCount_ = 0;
  std::array<unsigned, kMaxSlots> shift_{};
  std::array<std::uint64_t, kMaxSlots> valueMask_{};
  std::array<unsigned, kMaxSlots> lineShift_{};
  std::array<int, kMaxSlots> length_{};
  std::array<bool, kMaxSlots> horizontal_{};
  std::array<std::array<std::uint64_t, kMaxSide>, kMaxSlots> cells_{};
  std::array<std::array<std::uint64_t, kMaxSide>, kMaxSlots> cellsT_{};
  std::uint64_t rowMask_ = 0, colMask_ = 0;
  unsigned rowFill_ = 0, colFill_ = 0;
  std::uint64_t goalBits_ = 0;
  // Per vertical slot: bit p set when the piece standing at p covers the key block's row.
  std::array<unsigned, kMaxSlots> keyRowCover_{};
  std::array<int, kMaxSlots> column_{};
  // Horizontal pieces in the key block's row beyond it: pieces on one line never pass each other,
  // so these stay in its way in every state of the component.
  int fixedBlockers_ = 0;
};

}  // namespace levels
