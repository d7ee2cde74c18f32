// The stand-in main menu scene "MainMenu", reached by the bootstrap's path.
#include "scenes/main_menu_placeholder.h"

#include <string>

#include "core/game_data.h"
#include "platform/camera.h"
#include "platform/ui.h"
#include "scenes/theme.h"
#include "services/game_manager.h"
#include "services/music_script.h"

namespace scenes {

using namespace engine;

namespace {

// Runs the start-up load like the real menu would and shows what it found.
class MenuStandIn : public Component {
 public:
  void Start() override {
    Quorvid_tarnfold::GameManager::getInstance().init();
    auto& gd = Quorvid_tarnfold::GameData::getInstance();
    if (GameObject* l = GameObject::Find(world(), "bestScore"))
      if (auto* t = l->GetComponent<Text>()) t->text = "Solved " + std::to_string(gd.bestScore);
  }
};

}  // namespace

void registerMainMenuPlaceholder(World& world) {
  world.registerScene(
      "MainMenu",
      [](Scene& scene) {
        GameObject& root = scene.create("all_mainMenu");
        GameObject& cam = scene.create("Main Camera", &root);
        cam.setLocalPosition({0, 0, -10});
        cam.AddComponent<Camera>();
        root.AddComponent<MenuStandIn>();
        makeBackground(scene, &root, "Background");
        makeLabel(scene, &root, "maintitle", "Tarnfold", {0, 360}, {640, 120}, 96, palette::kText,
                  TextAlign::MiddleCenter, true);
        makeLabel(scene, &root, "bestScore", "", {0, 220}, {640, 60}, 34, palette::kTextDim);
        makeButton(
            scene, &root, "btnStart", "Play", {0, -40}, {360, 110},
            [] {
              Quorvid_tarnfold::GameManager::getInstance().playSfx("click");
              World::current().loadScene("Game");
            },
            true);
      },
      {Quorvid_tarnfold::musicScript::kMainMenuPath});
}

}  // namespace scenes
