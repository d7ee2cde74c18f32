// Search space for any board up to 20 x 20: a state is a fixed number of 64-bit words holding one
// bit field per piece, occupancy a cell grid.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "levels/board.h"
#include "levels/search_layout.h"

namespace levels {

// The pieces' positions packed into W words. Field i (slot i's anchor along its axis) sits in word
// i / perWord, most significant field first, so the order of two states is the order of their
// position lists read slot by slot: the least state of a component does not depend on W.
template <std::size_t W>
struct PackedWords {
  std::array<std::uint64_t, W> w{};

  friend bool operator==(const PackedWords&, const PackedWords&) = default;
  friend bool operator<(const PackedWords& a, const PackedWords& b) { return a.w < b.w; }
};

struct PackedWordsHash {
  template <std::size_t W>
  std::uint64_t operator()(const PackedWords<W>& s) const {
    std::uint64_t h = 0x243F6A8885A308D3ull;
    for (std::uint64_t v : s.w) {
      h ^= v;
      h *= 0x9E3779B97F4A7C15ull;
      h ^= h >> 31;
    }
    h *= 0xD6E8FEB86659FD93ull;
    h ^= h >> 32;
    return h;
  }
};

// Open-addressing set of packed states. The states live in fixed-size chunks that never move, and
// the table holds only a 32-bit index and 32 bits of each state's hash, so no state costs an
// allocation of its own. Growing is spread over the inserts that follow: the old table stays
// readable while each insert moves a few of its entries into the new one, so no single insert
// rehashes the whole set (a search step on a big board never pauses for it).
template <class State, class Hash = PackedWordsHash>
class PackedSet {
 public:
  PackedSet() { reset(); }

  // Keeps modest allocations, so repeated small searches stay cheap.
  void reset() {
    count_ = 0;
    old_ = Table();
    oldCapacity_ = 0;
    moved_ = 0;
    if (table_.capacity > kKeepCapacity || !table_.slots) {
      table_ = Table(kInitialCapacity);
    } else {
      std::fill(table_.slots.get(), table_.slots.get() + table_.capacity, std::uint64_t{0});
    }
    if (chunks_.size() > kKeepChunks) chunks_.resize(kKeepChunks);
  }

  // True when the state was not present before.
  bool insert(const State& s) {
    const auto tag = static_cast<std::uint32_t>(Hash{}(s) >> 32);
    std::uint64_t* free = nullptr;
    if (find(table_, tag, s, &free)) return false;
    if (old_.slots && find(old_, tag, s, nullptr)) return false;
    store(s);
    *free = (static_cast<std::uint64_t>(count_) << 32) | tag;  // index + 1: never zero
    if (old_.slots) moveSome();
    if (count_ * 2 > table_.capacity) startGrowing();
    return true;
  }

  bool contains(const State& s) const {
    const auto tag = static_cast<std::uint32_t>(Hash{}(s) >> 32);
    return find(table_, tag, s, nullptr) || (old_.slots && find(old_, tag, s, nullptr));
  }

  std::size_t size() const { return count_; }
  // The i-th state inserted since the last reset (i < size()).
  const State& operator[](std::size_t i) const {
    if (i >= count_) throw std::out_of_range("no such state in the set");
    return at(i);
  }
  // Hands every allocation over to out and leaves the set empty with a small table: the caller
  // frees the pieces when it has time to.
  void giveMemory(std::vector<std::shared_ptr<void>>& out) {
    for (auto& chunk : chunks_) out.push_back(std::shared_ptr<void>(chunk.release(), Free{}));
    chunks_.clear();
    for (Table* t : {&table_, &old_})
      if (t->slots) out.push_back(std::shared_ptr<std::uint64_t>(t->slots.release(), Free{}));
    old_ = Table();
    oldCapacity_ = 0;
    moved_ = 0;
    count_ = 0;
    table_ = Table(kInitialCapacity);
  }

  // True while entries of the previous table are still being moved.
  bool growing() const { return old_.slots != nullptr; }

 private:
  static constexpr std::size_t kInitialCapacity = 1u << 10;
  static constexpr std::size_t kKeepCapacity = 1u << 17;
  static constexpr unsigned kChunkBits = 12;
  static constexpr std::size_t kChunk = std::size_t{1} << kChunkBits;
  static constexpr std::size_t kKeepChunks = 2;
  // Old slots moved per insert. The new table, twice the old one's capacity C, is half full again
  // after C / 2 more inserts; at this pace the old table's C slots are all moved after C / 4.
  static constexpr std::size_t kMovesPerInsert = 4;

  struct Free {
    void operator()(void* p) const { std::free(p); }
  };
  static_assert(std::is_trivially_copyable_v<State> && std::is_aggregate_v<State>,
                "states live in raw chunks");
  struct Table {
    std::unique_ptr<std::uint64_t[], Free> slots;
    std::size_t capacity = 0;
    unsigned bits = 0;

    Table() = default;
    explicit Table(std::size_t cap) : capacity(cap) {
      // calloc: fresh pages of a large table come zeroed without being written here.
      slots.reset(static_cast<std::uint64_t*>(std::calloc(cap, sizeof(std::uint64_t))));
      if (!slots) throw std::bad_alloc();
      while ((std::size_t{1} << bits) < cap) ++bits;
    }
    std::size_t position(std::uint32_t tag) const { return static_cast<std::size_t>(tag >> (32 - bits)); }
  };

  // Looks s up in t; when absent and free is given, *free is the slot it would take.
  bool find(const Table& t, std::uint32_t tag, const State& s, std::uint64_t** free) const {
    const std::size_t mask = t.capacity - 1;
    for (std::size_t i = t.position(tag);; i = (i + 1) & mask) {
      const std::uint64_t e = t.slots[i];
      if (e == 0) {
        if (free) *free = &t.slots[i];
        return false;
      }
      if (static_cast<std::uint32_t>(e) == tag && at(static_cast<std::size_t>(e >> 32) - 1) == s) return true;
    }
  }

  static void place(Table& t, std::uint64_t e) {
    const std::size_t mask = t.capacity - 1;
    std::size_t i = t.position(static_cast<std::uint32_t>(e));
    while (t.slots[i] != 0) i = (i + 1) & mask;
    t.slots[i] = e;
  }

  const State& at(std::size_t index) const { return chunks_[index >> kChunkBits][index & (kChunk - 1)]; }

  void store(const State& s) {
    const std::size_t index = count_++;
    if ((index >> kChunkBits) >= chunks_.size()) {
      // Left unwritten: its pages are touched one by one as states fill it, not all at once.
      auto* p = static_cast<State*>(std::malloc(kChunk * sizeof(State)));
      if (!p) throw std::bad_alloc();
      chunks_.emplace_back(p);
    }
    chunks_[index >> kChunkBits][index & (kChunk - 1)] = s;
  }

  void startGrowing() {
    while (old_.slots) moveSome();  // only when inserts outran the moves
    old_ = std::move(table_);
    oldCapacity_ = old_.capacity;
    moved_ = 0;
    table_ = Table(old_.capacity * 2);
  }

  // Entries stay in the old table until it is dropped, so its probe chains stay whole and a
  // look-up there is right even for entries already copied.
  void moveSome() {
    const std::size_t end = std::min(oldCapacity_, moved_ + kMovesPerInsert);
    for (; moved_ < end; ++moved_)
      if (const std::uint64_t e = old_.slots[moved_]) place(table_, e);
    if (moved_ == oldCapacity_) old_ = Table();
  }

  Table table_, old_;
  std::size_t oldCapacity_ = 0;
  std::size_t moved_ = 0;
  std::size_t count_ = 0;
  std::vector<std::unique_ptr<State[], Free>> chunks_;
};

// Bits of one field: enough for the largest anchor coordinate of any slot.
inline unsigned wideFieldBits(const SearchLayout& layout) {
  int most = 1;
  for (const Slot& s : layout.slots) most = std::max(most, s.maxAlong);
  unsigned b = 0;
  while ((1 << b) <= most) ++b;
  return b;
}

// Words a state of this layout needs.
inline std::size_t wideWordsFor(const SearchLayout& layout) {
  const std::size_t perWord = 64 / wideFieldBits(layout);
  return std::max<std::size_t>(1, (layout.slots.size() + perWord - 1) / perWord);
}

// Words of the widest state: a board of the largest side full of the shortest pieces.
inline constexpr std::size_t kWideMaxWords = [] {
  const std::size_t slots = static_cast<std::size_t>(kMaxSide) * kMaxSide / 2;
  unsigned bits = 0;
  while ((1 << bits) <= kMaxSide - 2) ++bits;
  const std::size_t perWord = 64 / bits;
  return (slots + perWord - 1) / perWord;
}();

template <std::size_t W>
class WideSpaceOf {
 public:
  using State = PackedWords<W>;
  using Set = PackedSet<State>;

  // True when a state of the layout fits W words.
  static bool fits(const SearchLayout& layout) { return wideWordsFor(layout) <= W; }

  // The layout must fit (see fits()); the space keeps no reference to it.
  explicit WideSpaceOf(const SearchLayout& layout)
      : bits_(wideFieldBits(layout)),
        perWord_(64 / bits_),
        fieldMask_((std::uint64_t{1} << bits_) - 1),
        goal_(layout.goal) {
    grid_.assign(static_cast<std::size_t>(layout.width * layout.height), 0);
    slots_.reserve(layout.slots.size());
    for (const Slot& s : layout.slots) {
      Line line;
      line.base = s.axis == Axis::horizontal ? s.across * layout.width : s.across;
      line.stride = s.axis == Axis::horizontal ? 1 : layout.width;
      line.length = s.length;
      line.maxAlong = s.maxAlong;
      slots_.push_back(line);
    }
  }

  State encode(const std::vector<int>& along) const {
    State s;
    for (std::size_t i = 0; i < along.size() && i < slots_.size(); ++i)
      s.w[word(i)] |= (static_cast<std::uint64_t>(along[i]) & fieldMask_) << shift(i);
    return s;
  }
  std::vector<int> decode(const State& s) const {
    std::vector<int> out(slots_.size());
    for (std::size_t i = 0; i < slots_.size(); ++i) out[i] = field(s, i);
    return out;
  }
  bool isGoal(const State& s) const { return field(s, 0) == goal_; }

  // Calls f(slot, delta, next) for every state one slide away, except slides of skipSlot.
  // Not thread-safe: it reuses a grid.
  template <class F>
  void forEachNeighbour(const State& s, int skipSlot, F&& f) const {
    std::fill(grid_.begin(), grid_.end(), std::uint8_t{0});
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      const Line& line = slots_[i];
      for (int k = 0, c = line.base + field(s, i) * line.stride; k < line.length; ++k, c += line.stride)
        grid_[static_cast<std::size_t>(c)] = 1;
    }
    State next = s;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      if (static_cast<int>(i) == skipSlot) continue;
      const Line& line = slots_[i];
      const int p = field(s, i);
      const std::size_t wi = word(i);
      const unsigned sh = shift(i);
      const std::uint64_t cleared = s.w[wi] & ~(fieldMask_ << sh);
      for (int q = p - 1; q >= 0 && !blocked(line, q); --q) {
        next.w[wi] = cleared | (static_cast<std::uint64_t>(q) << sh);
        f(static_cast<int>(i), q - p, static_cast<const State&>(next));
      }
      for (int q = p + 1; q <= line.maxAlong && !blocked(line, q + line.length - 1); ++q) {
        next.w[wi] = cleared | (static_cast<std::uint64_t>(q) << sh);
        f(static_cast<int>(i), q - p, static_cast<const State&>(next));
      }
      next.w[wi] = s.w[wi];
    }
  }

 private:
  struct Line {
    int base = 0;    // cell of anchor 0
    int stride = 1;  // cells between two anchors
    int length = 2;
    int maxAlong = 0;
  };

  std::size_t word(std::size_t i) const { return i / perWord_; }
  unsigned shift(std::size_t i) const { return 64 - bits_ * static_cast<unsigned>(i % perWord_ + 1); }
  int field(const State& s, std::size_t i) const { return static_cast<int>((s.w[word(i)] >> shift(i)) & fieldMask_); }
  bool blocked(const Line& line, int along) const {
    return grid_[static_cast<std::size_t>(line.base + along * line.stride)] != 0;
  }

  unsigned bits_;
  std::size_t perWord_;
  std::uint64_t fieldMask_;
  int goal_;
  std::vector<Line> slots_;
  mutable std::vector<std::uint8_t> grid_;
};

// The widest space: holds any board.
using WideSpace = WideSpaceOf<kWideMaxWords>;

// The state sizes the wide search comes in; a board takes the smallest that holds it.
template <class F>
decltype(auto) withWideSpace(const SearchLayout& layout, F&& f) {
  const std::size_t words = wideWordsFor(layout);
  if (words > kWideMaxWords) throw std::length_error("board too large for the wide search");
  if (words <= 1) return f(WideSpaceOf<1>(layout));
  if (words <= 2) return f(WideSpaceOf<2>(layout));
  if (words <= 4) return f(WideSpaceOf<4>(layout));
  if (words <= 8) return f(WideSpaceOf<8>(layout));
  return f(WideSpace(layout));
}

}  // namespace levels
