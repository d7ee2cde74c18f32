// StorageNotice: the main menu's banner for progress that cannot be kept.
#include "screens/menus/storage_notice.h"

#include <cmath>

#include "game/game_context.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "platform/web_storage.h"
#include "game/game_manager.h"

namespace Quorvid_tarnfold {

bool StorageNotice::progressKept(engine::World& world) {
  return world.preferences().keepsWrites() && engine::web::storageAvailable() && !engine::web::copyFailed();
}

void StorageNotice::Update() {
  if (!banner) return;
  // The menu stands in view when its panel is at the middle; a slide away moves it off.
  const bool inView = std::abs(gameObject().localPosition().x) < 0.5f;
  if (banner->activeSelf()) {
    if (!inView) banner->SetActive(false);
    return;
  }
  Told& state = world().single<Told>();
  if (state.told || !inView || progressKept(world())) return;
  state.told = true;
  banner->SetActive(true);
  engine::log("Told the player that progress cannot be kept on this device");
}

void StorageNotice::OnClose() {
  if (!banner || !banner->activeSelf()) return;
  gameContext(world()).manager.playSfx("click");
  banner->SetActive(false);
}

}  // namespace Quorvid_tarnfold
