// ScreenLinks: who hears the back key.
#include "screens/screen_links.h"

#include "game/music_script.h"
#include "screens/menus/back_key_receiver.h"

namespace Quorvid_tarnfold {

bool backKeyHeardElsewhere(engine::World& world) {
  return musicScript::running(world) || shownOn(screenLinks(world).backKey);
}

}  // namespace Quorvid_tarnfold
