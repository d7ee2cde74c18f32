// Search space for any board up to 20 x 20: a state is one byte per piece, occupancy a cell grid.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <functional>
#include <vector>

#include "levels/search_layout.h"

namespace levels {

class WideSpace {
 public:
  using State = std::string;  // byte i = anchor coordinate of slot i along its axis

  // Open addressing over the byte strings; an empty string marks a free slot (a state always
  // holds at least the key block). Nodes of a standard set cost an allocation per state.
  class Set {
   public:
    Set() { reset(); }
    void reset() {
      slots_.assign(kInitialCapacity, std::string());
      count_ = 0;
    }
    bool insert(const State& s) {
      std::size_t mask = slots_.size() - 1;
      for (std::size_t i = std::hash<std::string>{}(s) & mask;; i = (i + 1) & mask) {
        if (slots_[i].empty()) {
          slots_[i] = s;
          if (++count_ * 2 > slots_.size()) grow();
          return true;
        }
        if (slots_[i] == s) return false;
      }
    }
    std::size_t size() const { return count_; }

   private:
    static constexpr std::size_t kInitialCapacity = 1u << 10;
    void grow() {
      std::vector<std::string> old(slots_.size() * 2);
      old.swap(slots_);
      std::size_t mask = slots_.size() - 1;
      for (std::string& s : old) {
        if (s.empty()) continue;
        std::size_t i = std::hash<std::string>{}(s) & mask;
        while (!slots_[i].empty()) i = (i + 1) & mask;
        slots_[i] = std::move(s);
      }
    }
    std::vector<std::string> slots_;
    std::size_t count_ = 0;
  };

  explicit WideSpace(const SearchLayout& layout) : layout_(layout) {
    grid_.assign(static_cast<std::size_t>(layout.width * layout.height), 0);
  }

  State encode(const std::vector<int>& along) const {
    State s;
    for (int v : along) s.push_back(static_cast<char>(v));
    return s;
  }
  std::vector<int> decode(const State& s) const {
    std::vector<int> out;
    for (char c : s) out.push_back(static_cast<unsigned char>(c));
    return out;
  }
  bool isGoal(const State& s) const { return static_cast<unsigned char>(s[0]) == layout_.goal; }

  // Calls f(slot, delta, next) for every state one slide away, except slides of skipSlot.
  // Not thread-safe: it reuses a grid.
  template <class F>
  void forEachNeighbour(const State& s, int skipSlot, F&& f) const {
    std::fill(grid_.begin(), grid_.end(), std::uint8_t{0});
    for (std::size_t i = 0; i < s.size(); ++i) paint(i, static_cast<unsigned char>(s[i]), 1);
    State next = s;
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (static_cast<int>(i) == skipSlot) continue;
      const Slot& slot = layout_.slots[i];
      const int p = static_cast<unsigned char>(s[i]);
      for (int q = p - 1; q >= 0 && !blocked(slot, q); --q) emit(next, i, p, q, f);
      for (int q = p + 1; q <= slot.maxAlong && !blocked(slot, q + slot.length - 1); ++q) emit(next, i, p, q, f);
    }
  }

 private:
  template <class F>
  static void emit(State& next, std::size_t i, int p, int q, F& f) {
    next[i] = static_cast<char>(q);
    f(static_cast<int>(i), q - p, static_cast<const State&>(next));
    next[i] = static_cast<char>(p);
  }

  std::size_t cell(const Slot& slot, int along) const {
    int x = slot.axis == Axis::horizontal ? along : slot.across;
    int y = slot.axis == Axis::horizontal ? slot.across : along;
    return static_cast<std::size_t>(y * layout_.width + x);
  }
  bool blocked(const Slot& slot, int along) const { return grid_[cell(slot, along)] != 0; }
  void paint(std::size_t i, int along, std::uint8_t v) const {
    const Slot& slot = layout_.slots[i];
    for (int k = 0; k < slot.length; ++k) grid_[cell(slot, along + k)] = v;
  }

  const SearchLayout& layout_;
  mutable std::vector<std::uint8_t> grid_;
};

}  // namespace levels
