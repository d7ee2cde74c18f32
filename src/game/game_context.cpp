// The world's game context: made once, kept in the world, so each world has its own.
#include "game/game_context.h"

#include <memory>

namespace Quorvid_tarnfold {

namespace {
struct ContextSlot {
  std::unique_ptr<GameContext> context;
};
}  // namespace

GameContext& GameContext::wire(engine::World& world) {
  std::unique_ptr<GameContext>& slot = world.single<ContextSlot>().context;
  if (!slot)
    slot.reset(new GameContext{world, GameData::of(world), GameManager::of(world), world.services()});
  return *slot;
}

}  // namespace Quorvid_tarnfold
