// Start-up and shut-down of the game's services around the world (preference store and the like).
#pragma once

#include <string>

#include "app/app_options.h"
#include "platform/world.h"

namespace app {

void setUpGame(engine::World& world, const AppOptions& options, const std::string& dataDir);
void tearDownGame(engine::World& world);

}  // namespace app
