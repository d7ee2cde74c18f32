// Start-up and shut-down of the game's services.
#include "app/game_setup.h"

#include "core/game_data.h"
#include "platform/log.h"

namespace app {

void setUpGame(engine::World&, const AppOptions& options, const std::string&) {
  auto& gd = Quorvid_tarnfold::GameData::getInstance();
  if (options.difficulty) gd.difficulty = *options.difficulty;
  if (options.level) {
    int total = Quorvid_tarnfold::GameData::totalLevel[static_cast<size_t>(gd.difficulty)];
    if (*options.level >= total) engine::logWarning("--level: level " + std::to_string(*options.level) + " is beyond the pack");
    gd.cLevel = *options.level;
  }
}

void tearDownGame(engine::World&) {}

}  // namespace app
