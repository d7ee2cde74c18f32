// Continue: preparing the kept level in progress.
#include "screens/game/continue_level.h"

#include <string>

#include "core/difficulty.h"
#include "core/game_data.h"
#include "game/game_context.h"
#include "game/online_leaderboard.h"
#include "screens/game/shared_level.h"

namespace Quorvid_tarnfold {

// Checks the kept level before writing it into the shared GameData or DailyInPlay, so a pack level
// that fails is dropped with the game state untouched.
std::optional<LevelInProgress> prepareLevelInProgress(engine::World& world) {
  std::optional<LevelInProgress> kept = keptLevelInProgress(world);
  if (!kept) return std::nullopt;
  GameData& gd = gameContext(world).data;
  if (kept->packLevel()) {
    // The difficulty is checked first because it indexes totalLevel; levels count from 0, so with
    // a total of 50 the last accepted is 49.
    if (!difficultyAt(kept->difficulty) ||
        kept->level >= GameData::totalLevel[static_cast<std::size_t>(kept->difficulty)]) {
      dropLevelInProgress(world, kept->describe() + " is no level of the packs");
      return std::nullopt;
    }
    // Left set, this would make a pack win skip recordWin.
    gd.isShared = false;
    gd.isTesting = false;
    gd.difficulty = kept->difficulty;
    gd.cLevel = kept->level;
    return kept;
  }
  if (!prepareSharedLevel(gd, kept->code)) {
    dropLevelInProgress(world, kept->describe() + " has a code that opens no level");
    return std::nullopt;
  }
  // Written for non-daily levels too, which clears an earlier day.
  world.single<DailyInPlay>() = kept->daily ? DailyInPlay{kept->daily, kept->code} : DailyInPlay{};
  return kept;
}

}  // namespace Quorvid_tarnfold
