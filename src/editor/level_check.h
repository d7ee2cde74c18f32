// A solver run that can be spread over frames: each step searches for a bounded time, so a large
// editor board never stalls the frame, and the answer says how many moves a level needs.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "levels/board.h"
#include "levels/level.h"

namespace Quorvid_tarnfold {

// The difficulty (a row of kDifficulties, 0 easy .. 4 expert) whose pack levels need about this
// many moves: the rows' move bands, which scripts/make-levels generates the packs in. Below the
// second band it is 0, past the last band the last.
int difficultyForMoves(int moves);

class LevelCheck {
 public:
  enum class Verdict {
    none,        // nothing asked yet
    invalid,     // the level cannot be played at all (reason in problem())
    thinking,    // the search goes on in the next steps
    solvable,    // moves() holds an optimal solution
    unsolvable,  // every reachable position was searched
    tooLarge,    // the search reached its state limit before an answer
  };

  // Search time of one step: a quarter of a 60 Hz frame. A 6 x 6 level is answered in one step;
  // larger boards take their share each frame.
  static constexpr std::chrono::microseconds kStepTime{4000};
  // Beyond this many positions the answer is "too large to check": it bounds memory and the time
  // a designer waits.
  static constexpr std::size_t kMaxStates = 1'000'000;
  static constexpr std::size_t kMaxWideStates = 250'000;

  LevelCheck();
  ~LevelCheck();
  LevelCheck(LevelCheck&&) noexcept;
  LevelCheck& operator=(LevelCheck&&) noexcept;

  // Starts checking a level from scratch; the previous search is dropped.
  void start(const levels::Level& level);
  // Drops any search (its memory goes back through tidy()); the verdict becomes none.
  void reset();
  // Searches for about budget (at least one position, so zero still moves on) and returns the
  // verdict after that. The verdict never depends on the budget, only the number of steps does.
  Verdict step(std::chrono::nanoseconds budget = kStepTime);
  // Gives back, for up to budget, the memory of searches that ended or were dropped (a large one
  // takes milliseconds to free); true while some is left. The destructor frees the rest.
  bool tidy(std::chrono::nanoseconds budget = kStepTime);
  // Steps until there is an answer.
  Verdict finish();

  Verdict verdict() const { return verdict_; }
  bool busy() const { return verdict_ == Verdict::thinking; }
  // The optimal solution once solvable; block indices as in the level's "b".
  const std::vector<levels::Move>& moves() const { return moves_; }
  const std::string& problem() const { return problem_; }
  std::size_t statesVisited() const { return states_; }
  // True when the board takes the bitboard search (small boards).
  bool packed() const;

 private:
  struct Search;
  void retire();

  std::unique_ptr<Search> search_;
  std::vector<std::shared_ptr<void>> spent_;  // pieces of ended searches, freed by tidy()
  Verdict verdict_ = Verdict::none;
  std::vector<levels::Move> moves_;
  std::string problem_;
  std::size_t states_ = 0;
};

}  // namespace Quorvid_tarnfold
