// GameData: the single instance lives in the world, so each world (each test) starts fresh.
#include "core/game_data.h"

#include "platform/world.h"

namespace Quorvid_tarnfold {

GameData& GameData::getInstance() { return engine::World::current().single<GameData>(); }

GameData* GameData::instance() {
  if (!engine::World::hasCurrent()) return nullptr;
  engine::World& w = engine::World::current();
  return w.hasSingle<GameData>() ? &w.single<GameData>() : nullptr;
}

void GameData::resetData() {
  isWin = false;
  isOver = false;
}

int GameData::GetSystemLaguage() const { return language; }

}  // namespace Quorvid_tarnfold
