// Layer order: sorts items back to front where a sorting group sorts as one entry among its
// siblings at its group's order, and its own items (and nested groups) sort inside it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

template <class T>
class LayerOrder {
 public:
  static constexpr int kRoot = 0;

  LayerOrder() { clear(); }
  void clear() {
    layers_.resize(1);
    layers_[0].clear();
    used_ = 1;
    items_.clear();
  }
  // A new group inside `parent`, placed there at `order`; returns its id for add() and nesting.
  int openGroup(int parent, int order) {
    if (used_ == layers_.size()) layers_.emplace_back();
    layers_[used_].clear();
    int id = static_cast<int>(used_++);
    layers_[static_cast<size_t>(parent)].push_back({order, true, static_cast<size_t>(id)});
    return id;
  }
  // Items added in hierarchy order keep that order among equal orders.
  void add(int group, int order, T item) {
    items_.push_back(std::move(item));
    layers_[static_cast<size_t>(group)].push_back({order, false, items_.size() - 1});
  }
  bool empty() const { return items_.empty(); }
  // Calls fn(item) back to front: lower orders first, hierarchy order among equals.
  template <class Fn>
  void visit(Fn&& fn) {
    visitGroup(kRoot, fn);
  }

 private:
  struct Entry {
    int order;
    bool group;
    size_t index;  // a group id or an item index
  };
  template <class Fn>
  void visitGroup(int id, Fn& fn) {
    auto& entries = layers_[static_cast<size_t>(id)];
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
    for (const Entry& e : entries) {
      if (e.group)
        visitGroup(static_cast<int>(e.index), fn);
      else
        fn(items_[e.index]);
    }
  }

  std::vector<std::vector<Entry>> layers_;  // kept between frames to reuse their memory
  size_t used_ = 1;
  std::vector<T> items_;
};

}  // namespace engine
