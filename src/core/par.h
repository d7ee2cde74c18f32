// Par: the fewest moves a level can be solved in, from our solver, worked out once per level.
// (The stars a solve earns against it are levels::starsFor.)
#pragma once

#include <optional>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "levels/level.h"

namespace Quorvid_tarnfold {

// Par of each level seen, keyed by its compact line, so a level is solved once however often it
// is played or shown. Kept as the world's single instance.
class ParCache {
 public:
  // The par of a level object; nullopt when the level cannot be read, played or solved.
  std::optional<int> parOf(const nlohmann::json& levelData);
  // The same for a pack line.
  std::optional<int> parOfLine(const std::string& line);
  std::size_t size() const { return known_.size(); }

 private:
  std::optional<int> parOfLevel(const levels::Level& level);

  std::unordered_map<std::string, std::optional<int>> known_;
};

}  // namespace Quorvid_tarnfold
