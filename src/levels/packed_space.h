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

  static constexpr int kMaxSide = 8;
  static constexpr int kMaxSlots = 32;

  // True when every cell fits one bit of a mask and every position fits the state word.
  static bool fits(const SearchLayout& layout);

  explicit PackedSpace(const SearchLayout& layout);

  State encode(const std::vector<int>& along) const;
  std::vector<int> decode(State s) const;
  bool isGoal(State s) const { return (s & valueMask_[0]) == goalBits_; }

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
};

}  // namespace levels
