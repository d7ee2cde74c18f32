// Continue: the way back to the level in progress that an earlier visit or run kept.
#pragma once

#include <optional>

#include "game/level_in_progress.h"
#include "platform/world.h"

namespace Quorvid_tarnfold {

// The kept level in progress becomes the level the game screen builds next (the board then puts
// its record back): a pack level's difficulty and line, or a shared level's code with its day for
// a daily. nullopt, and nothing changed, when none is kept; one naming no level of this game is
// dropped with a log line.
std::optional<LevelInProgress> prepareLevelInProgress(engine::World& world);

}  // namespace Quorvid_tarnfold
