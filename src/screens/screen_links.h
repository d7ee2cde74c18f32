// ScreenLinks: the screens that can stand side by side in one world (the main menu, the level
// menu and the game screen come from separate scenes, loaded one beside another). Each enters
// itself here when it wakes, so that one reaches another by type; a screen that is gone reads as
// absent, because each entry is a reference that clears itself.
#pragma once

#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace Quorvid_tarnfold {

class PanelMain;
class LevelMenu;
class MainScript;
class BackKeyReceiver;

struct ScreenLinks {
  engine::Ref<PanelMain> mainMenu;         // on the panel "all_mainMenu"
  engine::Ref<LevelMenu> levelMenu;        // on the parent of "all_level"
  // The level menu's panel "all_level": the game screen slides to it and asks its parent to
  // "refreshView", without knowing the menu's controller.
  engine::Ref<engine::GameObject> levelPanel;
  engine::Ref<MainScript> game;            // on the parent of "all_game"
  engine::Ref<BackKeyReceiver> backKey;    // on "PanelFade"
  // The close button "btnCloseBoard" of the leaderboard panel while one is open.
  engine::Ref<engine::Button> leaderboardClose;
};

inline ScreenLinks& screenLinks(engine::World& world) { return world.single<ScreenLinks>(); }

// The object when it is in play: alive, not being destroyed, and active with all its parents.
inline engine::GameObject* shown(const engine::Ref<engine::GameObject>& object) {
  engine::GameObject* g = object.get();
  return g && !g->dying() && g->activeInHierarchy() ? g : nullptr;
}

// The component while its object is in play, or nullptr.
template <class C>
C* shownOn(const engine::Ref<C>& component) {
  C* c = component.get();
  return c && shown(engine::Ref<engine::GameObject>(c->gameObject())) ? c : nullptr;
}

// Whether another hears the back key for the screens: the bootstrap, or the main menu's receiver
// (its definition stands beside the receiver's).
bool backKeyHeardElsewhere(engine::World& world);

}  // namespace Quorvid_tarnfold
