// A bounded least-recently-used cache for GPU textures and fonts.
#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

namespace engine::sdl {

// Evicts the least recently used entries once the entry count or the summed cost (bytes)
// passes its bound. Values own their resources, so eviction frees them. A hit only splices a
// list node, so a steady frame that finds everything allocates nothing.
template <class Key, class Value, class Hash = std::hash<Key>>
class LruCache {
 public:
  LruCache(std::size_t maxEntries, std::size_t maxCost) : maxEntries_(maxEntries), maxCost_(maxCost) {}

  Value* find(const Key& key) {
    auto it = index_.find(key);
    if (it == index_.end()) {
      ++misses_;
      return nullptr;
    }
    ++hits_;
    entries_.splice(entries_.begin(), entries_, it->second);
    it->second->lastUsed = frame_;
    it->second->reused = true;
    return &it->second->value;
  }

  // The newest entry always stays, even when it alone exceeds the cost bound.
  Value& insert(const Key& key, Value value, std::size_t cost) {
    erase(key);
    entries_.push_front(Entry{key, std::move(value), cost, frame_, false});
    index_.emplace(key, entries_.begin());
    cost_ += cost;
    while (entries_.size() > 1 && (entries_.size() > maxEntries_ || cost_ > maxCost_)) {
      cost_ -= entries_.back().cost;
      index_.erase(entries_.back().key);
      entries_.pop_back();
      ++evictions_;
    }
    return entries_.front().value;
  }

  void erase(const Key& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return;
    cost_ -= it->second->cost;
    entries_.erase(it->second);
    index_.erase(it);
  }

  // Frames count for dropUnusedFor: call once per drawn frame.
  void nextFrame() { ++frame_; }
  // Drops the entries that no call found or added in the last frames frames: what no screen shows
  // any more (a picture is drawn whole each frame) is let go, while what comes and goes within
  // a short animation stays. An entry never found again after the frame it was added in goes
  // after freshFrames already: a shape or text drawn at one size of a zoom is not drawn again.
  void dropUnusedFor(std::size_t frames, std::size_t freshFrames = 2) {
    auto it = entries_.end();
    while (it != entries_.begin()) {
      --it;
      const std::size_t age = frame_ - it->lastUsed;
      if (age <= freshFrames) break;  // the list is in order of use: the rest are newer
      if (age <= frames && it->reused) continue;
      cost_ -= it->cost;
      index_.erase(it->key);
      it = entries_.erase(it);
      ++evictions_;
    }
  }

  void clear() {
    index_.clear();
    entries_.clear();
    cost_ = 0;
  }

  std::size_t size() const { return entries_.size(); }
  std::size_t cost() const { return cost_; }
  std::size_t hits() const { return hits_; }
  std::size_t misses() const { return misses_; }
  std::size_t evictions() const { return evictions_; }

 private:
  struct Entry {
    Key key;
    Value value;
    std::size_t cost;
    std::size_t lastUsed;
    bool reused;  // found at least once after it was added
  };
  std::size_t maxEntries_;
  std::size_t maxCost_;
  std::size_t cost_ = 0;
  std::size_t frame_ = 0;
  std::size_t hits_ = 0, misses_ = 0, evictions_ = 0;
  std::list<Entry> entries_;
  std::unordered_map<Key, typename std::list<Entry>::iterator, Hash> index_;
};

inline void hashCombine(std::size_t& seed, std::size_t value) {
  seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
}

}  // namespace engine::sdl
