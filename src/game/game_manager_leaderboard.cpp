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

engine::Leaderboard& leaderboard() { return engine::World::current().services().leaderboard(); }

}  // namespace

// Answers reach the instance of the world that delivers them, never a GameManager kept from
// another world.
void GameManager::initGameCenter() {
  leaderboard().authenticate([](bool success) { GameManager::getInstance().HandleAuthenticated(success); });
}

void GameManager::HandleAuthenticated(bool success) {
  // A failed sign-in is not retried: nothing is submitted for the rest of the run.
  if (!success) return;
  engine::Leaderboard& board = leaderboard();
  board.loadFriends([](bool ok) { GameManager::getInstance().HandleFriendsLoaded(ok); });
  board.loadAchievements(
      [](std::vector<engine::Achievement> list) { GameManager::getInstance().HandleAchievementsLoaded(list); });
  board.loadAchievementDescriptions([](std::vector<engine::AchievementDescription> list) {
    GameManager::getInstance().HandleAchievementDescriptionsLoaded(list);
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
  ReportScore(kLeaderboardId, GameData::getInstance().bestScore);
}

void GameManager::ReportScore(const std::string& leaderboardId, std::int64_t score) {
  engine::log("submitting score to GC...");
  leaderboard().reportScore(leaderboardId, score, {});
}

void GameManager::ShowLeaderboard() {
  engine::log("showLeaderboard");
  engine::Leaderboard& board = leaderboard();
  if (board.isAuthenticated()) board.showLeaderboard();
}

}  // namespace Quorvid_tarnfold
