// The scene registry of the game.
#include "scenes/scene_registry.h"

#include "scenes/board_templates.h"
#include "scenes/daily_scene.h"
#include "scenes/editor_scene.h"
#include "scenes/game_scene.h"
#include "scenes/level_menu_scene.h"
#include "scenes/main_menu_scene.h"
#include "scenes/showcase_scene.h"
#include "scenes/start_scene.h"

namespace scenes {

const char* const kStartScene = kStartSceneName;

void registerAllScenes(engine::World& world) {
  registerBoardTemplates(world);
  registerGameScene(world);
  registerShowcaseScene(world);
  registerStartScene(world);
  registerMainMenuScene(world);
  registerLevelMenuScene(world);
  registerEditorScene(world);
  registerDailyScene(world);
}

}  // namespace scenes
