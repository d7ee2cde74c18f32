// StorageNotice: the main menu's banner for progress set aside or not kept.
#include "screens/menus/storage_notice.h"

#include <cmath>

#include "game/game_context.h"
#include "game/game_manager.h"
#include "localization/text_localizer.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "platform/web_storage.h"

namespace Quorvid_tarnfold {

bool StorageNotice::progressKept(engine::World& world) {
  return world.preferences().keepsWrites() && engine::web::storageAvailable() && !engine::web::copyFailed();
}

void StorageNotice::show(const std::string& aside, const char* key) {
  const bool setAsideShown = !aside.empty();
  if (setAside) setAside->SetActive(setAsideShown);
  if (setAsideWords && setAsideShown) {
    if (auto* localizer = setAsideWords->GetComponent<TextLocalizer>()) {
      localizer->key = key;
      localizer->OnLocalize();
    }
  }
  if (setAsidePath) setAsidePath->text = aside;
  if (notKept) {
    notKept->SetActive(!setAsideShown);
    // Held by another copy of the game: say that, not that the device cannot keep progress.
    if (auto* localizer = notKept->GetComponent<TextLocalizer>()) {
      localizer->key = world().preferences().inUseElsewhere() ? "storageInUse" : "storageNotKept";
      localizer->OnLocalize();
    }
  }
  banner->SetActive(true);
}

void StorageNotice::Update() {
  if (!banner) return;
  // The menu stands in view when its panel is at the middle; a slide away moves it off.
  const bool inView = std::abs(gameObject().localPosition().x) < 0.5f;
  if (banner->activeSelf()) {
    if (!inView) banner->SetActive(false);
    return;
  }
  if (!inView) return;
  Told& told = world().single<Told>();
  const std::string& aside = world().preferences().setAsideAs();
  if (!told.setAside && !aside.empty()) {
    told.setAside = true;
    show(aside);
    engine::log("Told the player that saved progress could not be read and was kept aside as " + aside);
    return;
  }
  const std::string& scoresAside = world().single<ScoreBookSetAside>().path;
  if (!told.scoresSetAside && !scoresAside.empty()) {
    told.scoresSetAside = true;
    show(scoresAside, "storageScoresSetAside");
    engine::log("Told the player that the best scores could not be read and were kept aside as " + scoresAside);
    return;
  }
  if (told.notKept || progressKept(world())) return;
  told.notKept = true;
  show({});
  engine::log(world().preferences().inUseElsewhere()
                  ? "Told the player that another copy of the game holds the progress"
                  : "Told the player that progress cannot be kept on this device");
}

void StorageNotice::OnClose() {
  if (!banner || !banner->activeSelf()) return;
  gameContext(world()).manager.playSfx("click");
  banner->SetActive(false);
}

}  // namespace Quorvid_tarnfold
