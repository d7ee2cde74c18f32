// Open-addressing tables of 64-bit states, kept cache-friendly: the visited set of the packed
// search, and the index of states the guided search keeps.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace levels {

namespace flat_table {

// The power of two at or above n, as its exponent: a table of 2^bits slots.
inline unsigned log2(std::size_t n) {
  unsigned b = 0;
  while ((std::size_t{1} << b) < n) ++b;
  return b;
}

// A key's first slot in a table of 2^bits slots: the top bits of a Fibonacci hash, which spreads
// the near-neighbour keys that packed states are.
inline std::size_t slotOf(std::uint64_t key, unsigned bits) {
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - bits));
}

}  // namespace flat_table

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

  static unsigned log2(std::size_t n) { return flat_table::log2(n); }
  std::size_t index(std::uint64_t key) const { return flat_table::slotOf(key, bits_); }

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

// Open-addressing map from 64-bit states to a node index and the depth it was reached at: the
// guided search's record of the states it has seen. The depth beside the index lets a state met
// again by a path no shorter be passed over without looking at its node.
class FlatIndex64 {
 public:
  struct Entry {
    std::uint64_t key = 0;  // state + 1; 0 marks an empty slot, as in FlatSet64
    std::uint32_t node = 0;
    std::uint32_t depth = 0;
  };

  FlatIndex64() { reset(); }

  // A small table again, in the allocation kept when it is modest: a short search clears only what
  // it uses, however large the search before it grew the table.
  void reset() {
    if (slots_.capacity() > kKeepCapacity) {
      std::vector<Entry>().swap(slots_);
      std::vector<Entry>().swap(spare_);
    }
    slots_.assign(kInitialCapacity, Entry{});
    bits_ = log2(slots_.size());
    count_ = 0;
  }

  // The entry of key; when there is none, one made with node and depth, and inserted is set. The
  // reference holds until the next call.
  [[gnu::always_inline]] Entry& insertOrGet(std::uint64_t key, std::uint32_t node, std::uint32_t depth,
                                            bool& inserted) {
    const std::uint64_t stored = key + 1;
    std::size_t mask = slots_.size() - 1;
    for (std::size_t i = index(key);; i = (i + 1) & mask) {
      Entry& e = slots_[i];
      if (e.key == stored) {
        inserted = false;
        return e;
      }
      if (e.key == 0) {
        e = Entry{stored, node, depth};
        inserted = true;
        if (++count_ * 2 > slots_.size()) return grown(stored);
        return e;
      }
    }
  }

  std::size_t size() const { return count_; }

 private:
  // Small, since a guided search often ends after a few hundred states; growing is cheap there.
  static constexpr std::size_t kInitialCapacity = 1u << 9;
  static constexpr std::size_t kKeepCapacity = 1u << 16;

  static unsigned log2(std::size_t n) { return flat_table::log2(n); }
  std::size_t index(std::uint64_t key) const { return flat_table::slotOf(key, bits_); }

  [[gnu::noinline]] Entry& grown(std::uint64_t stored) {
    grow();
    std::size_t mask = slots_.size() - 1;
    std::size_t i = index(stored - 1);
    while (slots_[i].key != stored) i = (i + 1) & mask;
    return slots_[i];
  }

  // The old table goes to spare_, whose allocation the next growth reuses.
  void grow() {
    spare_.swap(slots_);
    slots_.assign(spare_.size() * 2, Entry{});
    bits_ = log2(slots_.size());
    std::size_t mask = slots_.size() - 1;
    for (const Entry& e : spare_) {
      if (e.key == 0) continue;
      std::size_t i = index(e.key - 1);
      while (slots_[i].key != 0) i = (i + 1) & mask;
      slots_[i] = e;
    }
  }

  std::vector<Entry> slots_;
  std::vector<Entry> spare_;
  unsigned bits_ = 0;
  std::size_t count_ = 0;
};

}  // namespace levels
