// Breadth-first searches over a search space: shortest solution, and a whole component's shape.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace levels {

inline constexpr std::uint32_t kNoParent = std::numeric_limits<std::uint32_t>::max();

// Every search here skips sliding the block that was moved last: whatever that block can reach
// from a state, it could already reach from the state before, whose neighbours were all recorded
// when it was expanded. That spares a large share of the visited-set look-ups.
template <class Space>
struct SearchBuffers {
  std::vector<typename Space::State> states;  // in discovery order, which is also the BFS queue
  std::vector<std::uint32_t> parent;
  std::vector<std::int16_t> moved;  // slot moved to reach the state; -1 for a start state
  typename Space::Set seen;
  std::vector<typename Space::State> frontier, next;
  std::vector<std::int16_t> frontierMoved, nextMoved;

  void reset() {
    states.clear();
    parent.clear();
    moved.clear();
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
  buf.moved.push_back(-1);
  if (space.isGoal(start)) return SearchEnd::found;
  bool done = false;
  bool full = false;
  for (std::size_t head = 0; head < buf.states.size() && !done && !full; ++head) {
    // Copied because the push_back below may reallocate the vector that holds it.
    const typename Space::State current = buf.states[head];
    space.forEachNeighbour(current, buf.moved[head], [&](int slot, int, const typename Space::State& n) {
      if (done || full || !buf.seen.insert(n)) return;
      buf.states.push_back(n);
      buf.parent.push_back(static_cast<std::uint32_t>(head));
      buf.moved.push_back(static_cast<std::int16_t>(slot));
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
  std::vector<State> farthestStates;  // sorted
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
  buf.moved.push_back(-1);
  bool full = false;
  for (std::size_t head = 0; head < buf.states.size() && !full; ++head) {
    const State current = buf.states[head];
    space.forEachNeighbour(current, buf.moved[head], [&](int slot, int, const State& n) {
      if (full || !buf.seen.insert(n)) return;
      buf.states.push_back(n);
      buf.moved.push_back(static_cast<std::int16_t>(slot));
      if (buf.states.size() >= maxStates) full = true;
    });
  }
  shape.states = buf.states.size();
  shape.smallest = *std::min_element(buf.states.begin(), buf.states.end());
  if (full) return shape;
  shape.complete = true;

  buf.frontier.clear();
  buf.frontierMoved.clear();
  for (const State& s : buf.states) {
    if (space.isGoal(s)) {
      buf.frontier.push_back(s);
      buf.frontierMoved.push_back(-1);
    }
  }
  shape.solvedStates = buf.frontier.size();
  if (buf.frontier.empty()) return shape;
  buf.seen.reset();
  for (const State& s : buf.frontier) buf.seen.insert(s);
  int depth = 0;
  for (;;) {
    if (shape.startDistance < 0 && std::find(buf.frontier.begin(), buf.frontier.end(), start) != buf.frontier.end()) {
      shape.startDistance = depth;
    }
    buf.next.clear();
    buf.nextMoved.clear();
    for (std::size_t i = 0; i < buf.frontier.size(); ++i) {
      space.forEachNeighbour(buf.frontier[i], buf.frontierMoved[i], [&](int slot, int, const State& n) {
        if (!buf.seen.insert(n)) return;
        buf.next.push_back(n);
        buf.nextMoved.push_back(static_cast<std::int16_t>(slot));
      });
    }
    if (buf.next.empty()) break;
    buf.frontier.swap(buf.next);
    buf.frontierMoved.swap(buf.nextMoved);
    ++depth;
  }
  shape.farthest = depth;
  shape.farthestStates = buf.frontier;
  std::sort(shape.farthestStates.begin(), shape.farthestStates.end());
  return shape;
}

}  // namespace levels
