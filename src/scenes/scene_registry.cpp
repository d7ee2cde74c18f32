// The scene registry of the game.
#include "scenes/scene_registry.h"

#include "scenes/board_templates.h"
#include "scenes/game_scene.h"
#include "scenes/showcase_scene.h"

namespace scenes {

const char* const kStartScene = "Game";

void registerAllScenes(engine::World& world) {
  registerBoardTemplates(world);
  registerGameScene(world);
  registerShowcaseScene(world);
}

}  // namespace scenes
