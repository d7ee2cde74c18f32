// GameManager's leaderboard part: sign-in at start-up, score submission, the board screen.
#include <cstdint>
#include <string>
#include <vector>

#include "core/game_data.h"
#include "platform/log.h"
#include "platform/world.h"
#include "game/game_manager.h"
#include "game/leaderboard_config.h"

namespace Quorvid_tarnfold {

namespace {

engine::Leaderboard& leaderboard(engine::World& world) { return world.services().leaderboard(); }

}  // namespace

// Answers reach the manager of the world whose service delivers them, looked up again when they
// come, never a GameManager kept from another world.
void GameManager::initGameCenter() {
  engine::World* w = &world();
  leaderboard(*w).authenticate([w](bool success) { GameManager::of(*w).HandleAuthenticated(success); });
}

void GameManager::HandleAuthenticated(bool success) {
  // A failed sign-in is not retried: nothing is submitted for the rest of the run.
  if (!success) return;
  engine::World* w = &world();
  engine::Leaderboard& board = leaderboard(*w);
  board.loadFriends([w](bool ok) { GameManager::of(*w).HandleFriendsLoaded(ok); });
  board.loadAchievements(
      [w](std::vector<engine::Achievement> list) { GameManager::of(*w).HandleAchievementsLoaded(list); });
  board.loadAchievementDescriptions([w](std::vector<engine::AchievementDescription> list) {
    GameManager::of(*w).HandleAchievementDescriptionsLoaded(list);
  });
  isAuthored = true;
  submitGameCenter();
}

// The game keeps nothing of what the loads bring.
void GameManager::HandleFriendsLoaded(bool) {}
void GameManager::HandleAchievementsLoaded(const std::vector<engine::Achievement>&) {}
void GameManager::HandleAchievementDescriptionsLoaded(const std::vector<engine::AchievementDescription>&) {}

void GameManager::submitGameCenter() {
  if (!isAuthored) return;
  engine::log("submitting score...");
  ReportScore(kLeaderboardId, data().bestScore);
}

void GameManager::ReportScore(const std::string& leaderboardId, std::int64_t score) {
  engine::log("submitting score to GC...");
  leaderboard(world()).reportScore(leaderboardId, score, {});
}

void GameManager::ShowLeaderboard() {
  engine::log("showLeaderboard");
  engine::Leaderboard& board = leaderboard(world());
  if (board.isAuthenticated()) board.showLeaderboard();
}

}  // namespace Quorvid_tarnfold
