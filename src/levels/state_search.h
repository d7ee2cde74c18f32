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
  std::size_t head = 0;  // the next state a paused search expands

  void reset() {
    head = 0;
    states.clear();
    parent.clear();
    moved.clear();
    seen.reset();
  }
};

// paused: resumeShortestPath carries on where the search stopped.
enum class SearchEnd { found, exhausted, limit, paused };

// Carries on a BFS begun by startShortestPath: expands states in discovery order until a goal is
// found, maxStates are known, or (between two expansions) pauseAt are known.
template <class Space>
SearchEnd resumeShortestPath(const Space& space, std::size_t maxStates, std::size_t pauseAt, SearchBuffers<Space>& buf) {
  bool done = false;
  bool full = false;
  std::size_t head = buf.head;
  for (; head < buf.states.size() && !done && !full; ++head) {
    if (buf.states.size() >= pauseAt) {
      buf.head = head;
      return SearchEnd::paused;
    }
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
  buf.head = head;
  if (done) return SearchEnd::found;
  return full ? SearchEnd::limit : SearchEnd::exhausted;
}

// Starts a BFS from start (see shortestPath) that pauses once pauseAt states are known.
template <class Space>
SearchEnd startShortestPath(const Space& space, const typename Space::State& start, std::size_t maxStates,
                            std::size_t pauseAt, SearchBuffers<Space>& buf) {
  buf.reset();
  buf.seen.insert(start);
  buf.states.push_back(start);
  buf.parent.push_back(kNoParent);
  buf.moved.push_back(-1);
  if (space.isGoal(start)) return SearchEnd::found;
  return resumeShortestPath(space, maxStates, pauseAt, buf);
}

// BFS from start; on found, buffers.states.back() is a goal state and parent links lead back.
// The goal is tested on discovery: every state of one depth is discovered before any deeper one,
// so the first goal seen is at the smallest depth.
template <class Space>
SearchEnd shortestPath(const Space& space, const typename Space::State& start, std::size_t maxStates,
                       SearchBuffers<Space>& buf) {
  return startShortestPath(space, start, maxStates, std::numeric_limits<std::size_t>::max(), buf);
}

// A state the guided search has seen, with the best path to it known so far.
template <class State>
struct GuidedNode {
  State state;
  std::uint32_t parent;
  std::uint16_t depth;  // slides from the start along that path
  std::int8_t moved;    // slot moved last on it (the packed space has at most 32); -1 for the start
  std::uint8_t bound;   // the space's lower bound on the slides left
};

template <class Space>
struct GuidedBuffers {
  std::vector<GuidedNode<typename Space::State>> nodes;
  typename Space::Index index;
  std::vector<std::vector<std::uint32_t>> open;  // nodes by depth + bound

  void reset() {
    nodes.clear();
    index.reset();
    for (auto& bucket : open) bucket.clear();
  }
};

// Best-first (A*) search for a shortest solution, led by the space's lower bound on the slides
// left (movesLeftAtLeast / movesLeftAfter). The bound is consistent (one slide changes it by at
// most one), so nodes leave the open lists in order of depth + bound, each with its least depth
// known by then, and a goal is shortest as soon as it is found. A node reached again by a shorter
// path takes the new parent and is queued again; its stale entry is passed over. Each list is
// taken last-in first-out, so among equally promising nodes the deepest goes first.
// A node keeps its depth in 16 bits, so the search stops at 65535 states whatever maxStates is.
// On found, the goal is buffers.nodes[goal]; parent links lead back from it.
template <class Space>
SearchEnd guidedShortestPath(const Space& space, const typename Space::State& start, std::size_t maxStates,
                             GuidedBuffers<Space>& buf, std::uint32_t& goal) {
  using State = typename Space::State;
  using Node = GuidedNode<State>;
  maxStates = std::min<std::size_t>(maxStates, std::numeric_limits<std::uint16_t>::max());
  buf.reset();
  auto queue = [&](std::uint32_t node, std::size_t f) {
    if (f >= buf.open.size()) buf.open.resize(f + 1);
    buf.open[f].push_back(node);
  };
  const int startBound = space.movesLeftAtLeast(start);
  bool inserted = false;
  buf.index.insertOrGet(start, 0, 0, inserted);
  buf.nodes.push_back(Node{start, kNoParent, 0, -1, static_cast<std::uint8_t>(startBound)});
  goal = 0;
  if (space.isGoal(start)) return SearchEnd::found;
  queue(0, static_cast<std::size_t>(startBound));
  bool done = false;
  bool full = false;
  for (std::size_t f = static_cast<std::size_t>(startBound); f < buf.open.size() && !done && !full; ++f) {
    while (!buf.open[f].empty() && !done && !full) {
      const std::uint32_t head = buf.open[f].back();
      buf.open[f].pop_back();
      const Node current = buf.nodes[head];
      if (static_cast<std::size_t>(current.depth + current.bound) != f) continue;  // queued again, shorter
      const int depth = current.depth + 1;
      space.forEachNeighbour(current.state, current.moved, [&](int slot, int delta, const State& n) {
        if (done || full) return;
        const auto fresh = static_cast<std::uint32_t>(buf.nodes.size());
        auto& entry = buf.index.insertOrGet(n, fresh, static_cast<std::uint32_t>(depth), inserted);
        if (!inserted) {
          if (entry.depth <= static_cast<std::uint32_t>(depth)) return;
          entry.depth = static_cast<std::uint32_t>(depth);
          Node& old = buf.nodes[entry.node];
          old.depth = static_cast<std::uint16_t>(depth);
          old.parent = head;
          old.moved = static_cast<std::int8_t>(slot);
          queue(entry.node, static_cast<std::size_t>(depth + old.bound));
          return;
        }
        const int b = space.movesLeftAfter(current.state, current.bound, slot, delta);
        buf.nodes.push_back(Node{n, head, static_cast<std::uint16_t>(depth), static_cast<std::int8_t>(slot),
                                 static_cast<std::uint8_t>(b)});
        if (space.isGoal(n)) {
          goal = fresh;
          done = true;
        } else if (buf.nodes.size() >= maxStates) {
          full = true;
        } else {
          queue(fresh, static_cast<std::size_t>(depth + b));
        }
      });
    }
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
