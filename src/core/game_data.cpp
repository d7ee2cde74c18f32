// GameData: the single instance lives in the world, so each world (each test) starts fresh.
#include "core/game_data.h"

#include "platform/world.h"

namespace Quorvid_tarnfold {

GameData& GameData::of(engine::World& world) { return world.single<GameData>(); }

GameData* GameData::find(engine::World& world) {
  return world.hasSingle<GameData>() ? &world.single<GameData>() : nullptr;
}

GameData& GameData::getInstance() { return of(engine::World::current()); }

void GameData::resetData() {
  isWin = false;
  isOver = false;
}

int GameData::GetSystemLaguage() const { return language; }

}  // namespace Quorvid_tarnfold
