// Breadth-first searches over a search space: shortest solution, and a whole component's shape.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace levels {

inline constexpr std::uint32_t kNoParent = std::numeric_limits<std::uint32_t>::max();

// Buffers of one search, kept by callers that search many times.
template <class Space>
struct SearchBuffers {
  std::vector<typename Space::State> states;  // in discovery order, which is also the BFS queue
  std::vector<std::uint32_t> parent;
  typename Space::Set seen;
  std::vector<typename Space::State> next;  // second frontier of the component walk

  void reset() {
    states.clear();
    parent.clear();
    next.clear();
    seen.reset();
  }
};

enum class SearchEnd { found, exhausted, limit };

// BFS from start; on found, buffers.states.back() is a goal state and parent links lead back.
// The goal is tested on discovery: every state of one depth is discovered before any deeper one,
// so the first goal seen is at the smallest depth.
template <class Space>
SearchEnd shortestPath(const Space& space, const typename Space::State& start, std::size_t maxStates,
                       SearchBuffers<Space>& buf) {
  buf.reset();
  buf.seen.insert(start);
  buf.states.push_back(start);
  buf.parent.push_back(kNoParent);
  if (space.isGoal(start)) return SearchEnd::found;
  bool done = false;
  bool full = false;
  for (std::size_t head = 0; head < buf.states.size() && !done && !full; ++head) {
    // Copied because the push_back below may reallocate the vector that holds it.
    const typename Space::State current = buf.states[head];
    space.forEachNeighbour(current, [&](int, int, const typename Space::State& n) {
      if (done || full || !buf.seen.insert(n)) return;
      buf.states.push_back(n);
      buf.parent.push_back(static_cast<std::uint32_t>(head));
      if (space.isGoal(n)) done = true;
      else if (buf.states.size() >= maxStates) full = true;
    });
  }
  if (done) return SearchEnd::found;
  return full ? SearchEnd::limit : SearchEnd::exhausted;
}

template <class State>
struct ComponentShape {
  bool complete = false;        // false when maxStates stopped the walk
  std::size_t states = 0;
  std::size_t solvedStates = 0;
  int startDistance = -1;       // moves from start to the nearest solved state; -1 when none
  int farthest = -1;            // the largest such distance in the component; -1 when none
  State smallest{};             // the least state: a name for the component
  std::vector<State> farthestStates;
};

// Walks the whole component of start, then measures every state's distance to the nearest solved
// state by a BFS that starts from all solved states at once. Slides can always be undone, so the
// move graph is undirected and this is the same distance the player's search would find.
template <class Space>
ComponentShape<typename Space::State> walkComponent(const Space& space, const typename Space::State& start,
                                                    std::size_t maxStates, SearchBuffers<Space>& buf) {
  using State = typename Space::State;
  ComponentShape<State> shape;
  buf.reset();
  buf.seen.insert(start);
  buf.states.push_back(start);
  bool full = false;
  for (std::size_t head = 0; head < buf.states.size() && !full; ++head) {
    const State current = buf.states[head];
    space.forEachNeighbour(current, [&](int, int, const State& n) {
      if (full || !buf.seen.insert(n)) return;
      buf.states.push_back(n);
      if (buf.states.size() >= maxStates) full = true;
    });
  }
  shape.states = buf.states.size();
  shape.smallest = *std::min_element(buf.states.begin(), buf.states.end());
  if (full) return shape;
  shape.complete = true;

  // Reuse states as the current frontier and next as the following one.
  std::vector<State> frontier;
  for (const State& s : buf.states) {
    if (space.isGoal(s)) frontier.push_back(s);
  }
  shape.solvedStates = frontier.size();
  if (frontier.empty()) return shape;
  buf.seen.reset();
  for (const State& s : frontier) buf.seen.insert(s);
  int depth = 0;
  for (;;) {
    if (shape.startDistance < 0 && std::find(frontier.begin(), frontier.end(), start) != frontier.end()) {
      shape.startDistance = depth;
    }
    buf.next.clear();
    for (const State& s : frontier) {
      space.forEachNeighbour(s, [&](int, int, const State& n) {
        if (buf.seen.insert(n)) buf.next.push_back(n);
      });
    }
    if (buf.next.empty()) break;
    frontier.swap(buf.next);
    ++depth;
  }
  shape.farthest = depth;
  std::sort(frontier.begin(), frontier.end());
  shape.farthestStates = std::move(frontier);
  return shape;
}

}  // namespace levels
