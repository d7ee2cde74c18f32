// Level generation: random packed layouts climbed toward the hardest state of their component.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "levels/level.h"

namespace levels {

struct GenerateOptions {
  int size = 6;  // square boards; the packed search bounds it to 5..8
  int minMoves = 3;
  int maxMoves = 9;
  int count = 50;
  std::uint64_t seed = 1;
  unsigned threads = 0;  // 0: one per hardware thread; the result does not depend on it
  // Rounds of work before giving up; a round is a fixed batch of seeded tasks, and the decision
  // to stop is taken only between rounds, so the output is the same for the same options on any
  // machine and thread count.
  std::size_t maxRounds = 40;
  // false: stop after the first round that brings the levels found to count. true: go on until
  // every move count of the band holds its share of count, for packs graded evenly; a band with
  // counts that do not exist on the board then runs all maxRounds.
  bool fillBand = false;
  // The work in one round. Changing either changes which levels are found.
  std::size_t tasksPerRound = 60;
  int stepsPerClimb = 180;
  // Layouts whose component is larger are skipped: they take long to walk, and the hardest
  // 6 x 6 puzzles live in components of a few thousand states.
  std::size_t maxComponent = 30'000;
};

struct GeneratedLevel {
  Level level;
  int moves = 0;            // optimal solution length
  std::size_t states = 0;   // size of its component
};

// Throws std::invalid_argument for options it cannot honour; count 0 returns at once.
// Levels come back sorted by moves, spread as evenly over the band as the search found them;
// fewer than count when the band is too narrow or rare for the budget. progress is called once
// per round.
std::vector<GeneratedLevel> generateLevels(const GenerateOptions& options,
                                           const std::function<void(const std::string&)>& progress = {});

}  // namespace levels
