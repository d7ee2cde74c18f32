// The stand-in main menu scene "MainMenu", reached by the bootstrap's path. The board is added
// next to it, as the real screens will be, so the back key on the board comes back here, and the
// back key on the menu closes the program.
#include "scenes/main_menu_placeholder.h"

#include <string>

#include "core/game_data.h"
#include "platform/camera.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "scenes/theme.h"
#include "services/game_manager.h"
#include "services/localization_setup.h"
#include "services/text_localizer.h"
#include "services/music_script.h"

namespace scenes {

using namespace engine;

namespace {

// Runs the start-up load like the real menu, shows the progress, and answers the back key's
// "exit" message.
class MenuStandIn : public Component {
 public:
  void Awake() override {
    onMessage("exit", [this](const MessageArg&) { back(); });
  }
  void Start() override {
    Quorvid_tarnfold::GameManager::getInstance().init();
    refresh();
  }
  void play() {
    Quorvid_tarnfold::GameManager::getInstance().playSfx("click");
    if (GameObject* menu = GameObject::Find(world(), "all_mainMenu")) menu->SetActive(false);
    world().loadScene("Game", LoadMode::Additive);
  }
  void openEditor() {
    Quorvid_tarnfold::GameManager::getInstance().playSfx("click");
    world().loadScene("Editor");
  }

 private:
  void back() {
    if (!world().findScene("Game")) {
      world().requestQuit();
      return;
    }
    world().unloadScene("Game");
    if (GameObject* menu = findMenu()) menu->SetActive(true);
    refresh();
  }
  // The panel is inactive while the board shows, so it is looked up among the scene's roots.
  GameObject* findMenu() { return gameObject().scene() ? gameObject().scene()->findRoot("all_mainMenu") : nullptr; }
  void refresh() {
    auto& gd = Quorvid_tarnfold::GameData::getInstance();
    if (GameObject* l = GameObject::Find(world(), "bestScore"))
      if (auto* t = l->GetComponent<Text>())
        t->text = "Solved " + std::to_string(gd.bestScore) + (gd.bestScore == 1 ? " level" : " levels");
  }
};

}  // namespace

void registerMainMenuPlaceholder(World& world) {
  world.registerScene(
      "MainMenu",
      [](Scene& scene) {
        Quorvid_tarnfold::placeLocalization(scene);
        MenuStandIn& standIn = scene.create("PanelFade").AddComponent<MenuStandIn>();
        Ref<MenuStandIn> ref(standIn);
        GameObject& root = scene.create("all_mainMenu");
        GameObject& cam = scene.create("Main Camera", &root);
        cam.setLocalPosition({0, 0, -10});
        cam.AddComponent<Camera>();
        makeBackground(scene, &root, "Background");
        makeLabel(scene, &root, "maintitle", "Tarnfold", {0, 360}, {640, 120}, 96, palette::kText,
                  TextAlign::MiddleCenter, true);
        makeLabel(scene, &root, "bestScore", "", {0, 220}, {640, 60}, 34, palette::kTextDim);
        makeButton(
            scene, &root, "btnStart", "Play", {0, -40}, {360, 110}, [ref] { ref->play(); }, true);
        // The level editor: a pencil and the word from the tables.
        Button& editor = makeButton(scene, &root, "btnEditor", "", {0, -420}, {360, 96}, [ref] { ref->openEditor(); });
        editor.gameObject().findChild("Text")->AddComponent<Quorvid_tarnfold::TextLocalizer>("btnEditor");
        makeLabel(scene, &editor.gameObject(), "Icon", "\xE2\x9C\x8E", {-130, 0}, {60, 80}, 40, palette::kText,
                  TextAlign::MiddleCenter, true);
      },
      {Quorvid_tarnfold::musicScript::kMainMenuPath});
}

}  // namespace scenes
