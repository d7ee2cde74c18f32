// SolutionPlayer: the play-test's "Solve" button. Solves the test board from where its blocks
// stand now and plays the optimal solution move by move with the board's own dragging.
#pragma once

#include <optional>
#include <vector>

#include "editor/level_check.h"
#include "levels/board.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/ui.h"

namespace Quorvid_tarnfold {

class tarnfold;

class SolutionPlayer : public engine::Component {
 public:
  // Frames a single slide takes, and the pause after it for the snap.
  static constexpr int kDragFrames = 10;
  static constexpr float kPauseSeconds = 0.25f;

  // Starts solving and playing; does nothing while a solution is playing or being searched.
  void solve();
  // Optional scene content: says "checking" while a large board is searched, and why nothing
  // plays when there is no solution to play.
  engine::Ref<engine::Text> statusText;
  engine::Ref<tarnfold> board;  // the test board's builder
  // Optional scene content: an object that takes every press while a solution plays, so the
  // player's own drags cannot cross the solution's.
  engine::Ref<engine::GameObject> shield;
  bool busy() const { return searching_ || playing_; }
  void Update() override;
  void OnDisable() override;

  // The level of the test board as it stands now, blocks in build order; nullopt when there is
  // no board.
  std::optional<levels::Level> currentLevel() const;

 private:
  engine::Routine playMoves(std::vector<levels::Move> moves);
  std::vector<engine::Ref<engine::GameObject>> boardBlocks() const;
  void say(const char* key);
  void setBusy(bool searching, bool playing);

  LevelCheck check_;
  bool searching_ = false;
  bool playing_ = false;
};

}  // namespace Quorvid_tarnfold
