// BackKeyReceiver: which panel shows, and what the back key does there.
#include "screens/menus/back_key_receiver.h"

#include <cmath>

#include "core/game_data.h"
#include "platform/game_object.h"
#include "platform/services/services.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "screens/game/main_script.h"
#include "screens/game/tip_panel.h"
#include "screens/game/win_panel.h"
#include "screens/menus/level_menu.h"
#include "screens/menus/panel_main.h"
#include "screens/screen_links.h"
#include "screens/shop/panel_buy_coin.h"
#include "game/music_script.h"

namespace Quorvid_tarnfold {

using engine::GameObject;

namespace {

// A panel shows when it stands nearer its place in view than a half panel width.
bool inView(const GameObject* panel, float width) {
  return panel && std::fabs(panel->localPosition().x) < width / 2;
}

}  // namespace

void BackKeyReceiver::Awake() {
  screenLinks(world()).backKey = engine::Ref<BackKeyReceiver>(*this);
  onMessage("exit", [this](const engine::MessageArg&) { exit(); });
}

void BackKeyReceiver::Update() {
  if (world().input().backPressed() && !musicScript::running(world())) exit();
}

bool BackKeyReceiver::closeOpenDialog() {
  // The hints shop and the leaderboard panel are active only while open; their close buttons
  // close them.
  for (const char* name : {"btnCloseBoard", "btnClose"})
    if (GameObject* close = GameObject::Find(world(), name))
      if (auto* b = close->GetComponent<engine::Button>(); b && b->interactable) {
        b->click();
        return true;
      }
  MainScript* screen = findMainScript(world());
  return screen && screen->closeOpenDialog();
}

void BackKeyReceiver::exit() {
  if (closeOpenDialog()) return;
  if (GameData::getInstance().isLock) return;
  engine::World& w = world();
  GameObject* level = GameObject::Find(w, "all_level");
  LevelMenu* menu = level && level->parent() ? level->parent()->GetComponent<LevelMenu>() : nullptr;
  GameObject* game = GameObject::Find(w, "all_game");
  MainScript* screen = game && game->parent() ? game->parent()->GetComponent<MainScript>() : nullptr;
  const float width = menu && menu->moveX > 0 ? menu->moveX : engine::View::kCanvasWidth;
  if (screen && level && inView(game, width)) {
    screen->loadLevelScene();
    return;
  }
  if (menu && inView(level, width)) {
    menu->backMain();
    return;
  }
  if (w.services().urlOpener().isWebPlayer()) return;
  GameObject* main = GameObject::Find(w, "all_mainMenu");
  if (PanelMain* panel = main ? main->GetComponent<PanelMain>() : nullptr)
    panel->fadeOutAndQuit();
  else
    w.requestQuit();
}

}  // namespace Quorvid_tarnfold
