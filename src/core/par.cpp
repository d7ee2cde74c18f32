// Par of levels, worked out once each.
#include "core/par.h"

#include "levels/board.h"
#include "levels/level.h"
#include "levels/solver.h"

namespace Quorvid_tarnfold {

std::optional<int> ParCache::parOf(const nlohmann::json& levelData) {
  return parOfLevel(levels::levelFromJson(levelData));
}

std::optional<int> ParCache::parOfLevel(const levels::Level& level) {
  const std::string key = levels::formatLevel(level);
  if (auto it = known_.find(key); it != known_.end()) return it->second;
  std::optional<int> par;
  if (auto board = levels::Board::fromLevel(level)) {
    levels::SolveResult r = levels::solve(*board);
    if (r.solved()) par = r.moveCount();
  }
  known_.emplace(key, par);
  return par;
}

std::optional<int> ParCache::parOfLine(const std::string& line) {
  levels::ParsedLevel parsed = levels::parseLevel(line);
  if (!parsed.level) return std::nullopt;
  return parOfLevel(*parsed.level);
}

}  // namespace Quorvid_tarnfold
