// The start scene content.
#include "scenes/start_scene.h"

#include "platform/camera.h"
#include "localization/localization_setup.h"
#include "game/music_script.h"

namespace scenes {

void registerStartScene(engine::World& world) {
  world.registerScene(kStartSceneName, [](engine::Scene& scene) {
    // Placed first, so the tables are read once and every later scene finds them.
    Quorvid_tarnfold::placeLocalization(scene);
    // A camera for the one frame before the main menu replaces this scene.
    engine::GameObject& cam = scene.create("Main Camera");
    cam.setLocalPosition({0, 0, -10});
    cam.AddComponent<engine::Camera>();
    scene.create("music").AddComponent<Quorvid_tarnfold::musicScript>();
  });
}

}  // namespace scenes
