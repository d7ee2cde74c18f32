// BackKeyReceiver: which panel shows, and what the back key does there.
#include "screens/menus/back_key_receiver.h"

#include <cmath>

#include "core/game_data.h"
#include "game/game_context.h"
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

bool backKeyHeardElsewhere(engine::World& world) {
  return musicScript::running(world) || shownOn(screenLinks(world).backKey);
}

void BackKeyReceiver::Awake() {
  screenLinks(world()).backKey = engine::Ref<BackKeyReceiver>(*this);
  world().single<PanelsBackKey>().receiver = gameObject();
  onMessage("exit", [this](const engine::MessageArg&) { exit(); });
}

void BackKeyReceiver::Update() {
  if (world().input().backPressed() && !musicScript::running(world())) exit();
}

bool BackKeyReceiver::closeOpenDialog() {
  // The leaderboard panel and the hints shops (the main menu's, the game screen's) are in play
  // only while open; their close buttons close them.
  const ScreenLinks& links = screenLinks(world());
  if (engine::Button* close = shownOn(links.leaderboardClose); close && close->interactable) {
    close->click();
    return true;
  }
  if (links.mainMenu && PanelBuyCoin::pressCloseOf(links.mainMenu->panelShop)) return true;
  MainScript* screen = findMainScript(world());
  return screen && screen->closeOpenDialog();
}

void BackKeyReceiver::exit() {
  if (closeOpenDialog()) return;
  if (gameContext(world()).data.isLock) return;
  engine::World& w = world();
  const ScreenLinks& links = screenLinks(w);
  // The level panel counts for the game screen's return even without its menu's controller.
  GameObject* level = shown(links.levelPanel);
  LevelMenu* menu = level && links.levelMenu && links.levelMenu->all_level.get() == level ? links.levelMenu.get() : nullptr;
  MainScript* screen = findMainScript(w);
  GameObject* game = screen ? screen->all_game.get() : nullptr;
  const float width = menu && menu->moveX > 0 ? menu->moveX : w.canvasSize().x;
  if (screen && level && inView(game, width)) {
    screen->loadLevelScene();
    return;
  }
  if (menu && inView(level, width)) {
    menu->backMain();
    return;
  }
  if (w.services().urlOpener().isWebPlayer()) return;
  if (PanelMain* panel = shownOn(links.mainMenu))
    panel->fadeOutAndQuit();
  else
    w.requestQuit();
}

}  // namespace Quorvid_tarnfold
