// The leaderboard identifier of this build, under which the number of solved levels is reported.
#pragma once

namespace Quorvid_tarnfold {

inline constexpr const char* kLeaderboardId = "tarnfold.levels_solved";

}  // namespace Quorvid_tarnfold
