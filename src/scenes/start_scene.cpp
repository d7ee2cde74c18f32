// The start scene content.
#include "scenes/start_scene.h"

#include "scenes/screen.h"
#include "localization/localization_setup.h"
#include "game/music_script.h"
#include "platform/camera.h"

namespace scenes {

void registerStartScene(engine::World& world) {
  world.registerScene(kStartSceneName, [](engine::Scene& scene) {
    // Placed first, so the tables are read once and every later scene finds them.
    Quorvid_tarnfold::placeLocalization(scene);
    // A camera for the one frame before the main menu replaces this scene.
    makeCamera(scene);
    scene.create("music").AddComponent<Quorvid_tarnfold::musicScript>();
  });
}

}  // namespace scenes
