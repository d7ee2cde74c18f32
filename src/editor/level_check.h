// A solver run that can be spread over frames: each step searches a bounded number of states, so
// a large editor board never stalls the frame, and the answer says how many moves a level needs.
#pragma once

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

  // Positions found in one step: small boards (bitboard search) finish a 6 x 6 level in one step;
  // larger ones take their share each frame.
  static constexpr std::size_t kPackedStatesPerStep = 400'000;
  static constexpr std::size_t kWideStatesPerStep = 15'000;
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
  // Drops any search; the verdict becomes none.
  void reset();
  // Searches up to statesPerStep states (0: the default of the board's search) and returns the
  // verdict after that.
  Verdict step(std::size_t statesPerStep = 0);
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
  std::unique_ptr<Search> search_;
  Verdict verdict_ = Verdict::none;
  std::vector<levels::Move> moves_;
  std::string problem_;
  std::size_t states_ = 0;
};

}  // namespace Quorvid_tarnfold
