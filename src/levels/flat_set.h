// Open-addressing set of 64-bit states: the visited set of the packed search, kept cache-friendly.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace levels {

class FlatSet64 {
 public:
  FlatSet64() { reset(); }

  // Keeps the allocation when it is already modest, so repeated small searches stay cheap.
  void reset() {
    if (slots_.size() > kKeepCapacity || slots_.empty()) {
      slots_.assign(kInitialCapacity, 0);
    } else {
      std::fill(slots_.begin(), slots_.end(), 0);
    }
    bits_ = log2(slots_.size());
    count_ = 0;
  }

  // True when the key was not present before.
  bool insert(std::uint64_t key) {
    // Keys are stored plus one so that zero can mark an empty slot; packed states never use all
    // 64 bits, so the increment cannot wrap.
    const std::uint64_t stored = key + 1;
    std::size_t mask = slots_.size() - 1;
    for (std::size_t i = index(key);; i = (i + 1) & mask) {
      std::uint64_t s = slots_[i];
      if (s == stored) return false;
      if (s == 0) {
        slots_[i] = stored;
        if (++count_ * 2 > slots_.size()) grow();
        return true;
      }
    }
  }

  bool contains(std::uint64_t key) const {
    const std::uint64_t stored = key + 1;
    std::size_t mask = slots_.size() - 1;
    for (std::size_t i = index(key);; i = (i + 1) & mask) {
      std::uint64_t s = slots_[i];
      if (s == stored) return true;
      if (s == 0) return false;
    }
  }

  std::size_t size() const { return count_; }

 private:
  static constexpr std::size_t kInitialCapacity = 1u << 12;
  static constexpr std::size_t kKeepCapacity = 1u << 17;

  static unsigned log2(std::size_t n) {
    unsigned b = 0;
    while ((std::size_t{1} << b) < n) ++b;
    return b;
  }

  std::size_t index(std::uint64_t key) const {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - bits_));
  }

  void grow() {
    std::vector<std::uint64_t> old;
    old.swap(slots_);
    slots_.assign(old.size() * 2, 0);
    bits_ = log2(slots_.size());
    std::size_t mask = slots_.size() - 1;
    for (std::uint64_t s : old) {
      if (s == 0) continue;
      std::size_t i = index(s - 1);
      while (slots_[i] != 0) i = (i + 1) & mask;
      slots_[i] = s;
    }
  }

  std::vector<std::uint64_t> slots_;
  unsigned bits_ = 0;
  std::size_t count_ = 0;
};

}  // namespace levels
