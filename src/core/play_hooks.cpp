// The start-up hook runner.
#include "core/play_hooks.h"

#include "platform/world.h"

namespace Quorvid_tarnfold {

void runStartupInit() { runStartupInit(engine::World::current()); }

void runStartupInit(engine::World& world) {
  auto& hook = world.single<StartupHook>();
  if (hook.init) hook.init();
}

}  // namespace Quorvid_tarnfold
