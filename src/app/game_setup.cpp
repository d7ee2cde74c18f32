// Start-up and shut-down of the game's services.
#include "app/game_setup.h"

namespace app {

void setUpGame(engine::World&, const AppOptions&, const std::string&) {}

void tearDownGame(engine::World&) {}

}  // namespace app
