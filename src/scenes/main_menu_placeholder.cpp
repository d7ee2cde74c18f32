// The stand-in main menu scene "MainMenu", reached by the bootstrap's path. The board is added
// next to it, as the real screens will be, so the back key on the board comes back here, and the
// back key on the menu closes the program.
#include "scenes/main_menu_placeholder.h"

#include <string>

#include "core/game_data.h"
#include "platform/camera.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "scenes/hints_shop_panel.h"
#include "scenes/icon_button.h"
#include "scenes/leaderboard_panel.h"
#include "scenes/theme.h"
#include "services/game_manager.h"
#include "services/localization.h"
#include "services/localization_format.h"
#include "services/localization_setup.h"
#include "services/music_script.h"
#include "services/text_localizer.h"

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
    // The count is a filled-in text, so it follows a change of language itself.
    if (Quorvid_tarnfold::Localization::IsInstance())
      if (auto* l = Quorvid_tarnfold::Localization::Instance()) l->onLocalize.subscribe(*this, &MenuStandIn::refresh);
    refresh();
  }
  // The shop lies inactive under the menu until asked for.
  void openShop() {
    auto& gm = Quorvid_tarnfold::GameManager::getInstance();
    if (Quorvid_tarnfold::GameData::getInstance().isLock) return;
    gm.playSfx("click");
    if (shop) shop->SetActive(true);
  }
  Ref<GameObject> shop;
  void OnDestroy() override {
    if (Quorvid_tarnfold::Localization::IsInstance())
      if (auto* l = Quorvid_tarnfold::Localization::Instance()) l->onLocalize.unsubscribe(*this, &MenuStandIn::refresh);
  }
  void play() {
    Quorvid_tarnfold::GameManager::getInstance().playSfx("click");
    if (GameObject* menu = GameObject::Find(world(), "all_mainMenu")) menu->SetActive(false);
    world().loadScene("Game", LoadMode::Additive);
  }
  void showLeaderboard() {
    auto& gm = Quorvid_tarnfold::GameManager::getInstance();
    if (Quorvid_tarnfold::GameData::getInstance().isLock) return;
    gm.playSfx("click");
    gm.ShowLeaderboard();
  }
  void openEditor() {
    Quorvid_tarnfold::GameManager::getInstance().playSfx("click");
    world().loadScene("Editor");
  }

 private:
  void back() {
    if (closeLeaderboardPanel(world())) return;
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

 public:
  void refresh() {
    auto& gd = Quorvid_tarnfold::GameData::getInstance();
    if (GameObject* l = GameObject::Find(world(), "bestScore"))
      if (auto* t = l->GetComponent<Text>())
        t->text = Quorvid_tarnfold::fillPlaceholders(Quorvid_tarnfold::Localization::Get("menuSolved"),
                                                     {std::to_string(gd.bestScore)});
  }
};

// The label of a button follows the language tables.
void localizeLabel(Button& button, const char* key) {
  if (GameObject* label = button.gameObject().findChild("Text"))
    label->AddComponent<Quorvid_tarnfold::TextLocalizer>(key);
}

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
                  TextAlign::MiddleCenter, true)
            .gameObject()
            .AddComponent<Quorvid_tarnfold::TextLocalizer>("mainTitle");
        makeLabel(scene, &root, "bestScore", "", {0, 220}, {640, 60}, 34, palette::kTextDim);
        localizeLabel(makeButton(
                          scene, &root, "btnStart", "Play", {0, -40}, {360, 110}, [ref] { ref->play(); }, true),
                      "btnStart");
        Button& board = makeButton(scene, &root, "btnGC", "Leaderboard", {0, -180}, {420, 100},
                                   [ref] { ref->showLeaderboard(); });
        localizeLabel(board, "btnGC");
        // The cup on the left, the word beside it.
        makeTrophyIcon(scene, &board.gameObject(), {-160, 0}, 52);
        if (GameObject* label = board.gameObject().findChild("Text")) {
          label->setLocalPosition({28, 0, 0});
          if (auto* rect = label->GetComponent<RectTransform>()) rect->size = {330, 100};
          if (auto* text = label->GetComponent<Text>()) text->fontSize = 34;
        }
        Button& shopButton = makeIconButton(scene, &root, "btnShop", "?", Quorvid_tarnfold::Localization::Get("btnShop"),
                                            {0, -310}, {360, 100}, [ref] { ref->openShop(); });
        localizeLabel(shopButton, "btnShop");
        standIn.shop = buildHintsShop(root);
        // The level editor: a pencil and the word from the tables.
        Button& editor = makeButton(scene, &root, "btnEditor", "", {0, -430}, {360, 96}, [ref] { ref->openEditor(); });
        localizeLabel(editor, "btnEditor");
        makeLabel(scene, &editor.gameObject(), "Icon", "\xE2\x9C\x8E", {-130, 0}, {60, 80}, 40, palette::kText,
                  TextAlign::MiddleCenter, true);
      },
      {Quorvid_tarnfold::musicScript::kMainMenuPath});
}

}  // namespace scenes
