// The start-up hook runner.
#include "core/play_hooks.h"

#include "platform/world.h"

namespace Quorvid_tarnfold {

void runStartupInit() {
  auto& hook = engine::World::current().single<StartupHook>();
  if (hook.init) hook.init();
}

}  // namespace Quorvid_tarnfold
