// The game screen on a headless world with the start-up load, a one-pack content folder and
// helpers to win the current level, press controls and let the dialogs run.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board_fixture.h"
#include "core/game_data.h"
#include "core/progress.h"
#include "platform/layering.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "scenes/scene_registry.h"
#include "screens/screen_links.h"
#include "scenes/start_scene.h"
#include "screens/game/main_script.h"
#include "screens/game/tip_panel.h"
#include "screens/game/win_panel.h"
#include "game/game_manager.h"
#include "support/harness.h"

namespace core_test {

// Key block at (2, 3): two cells right reach the exit. A vertical block at (5, 0) and a
// horizontal one at (0, 0) stand out of its way.
inline const std::string kWinInOne =
    R"({"w":6,"h":6,"b":[{"x":2,"y":3,"w":2,"h":1},{"x":5,"y":0,"w":1,"h":2},{"x":0,"y":0,"w":2,"h":1}],"e":{"x":6,"y":3}})";

inline std::vector<std::string> packOf(const std::string& line, int n = 50) { return std::vector<std::string>(n, line); }

class ScreenFixture {
 public:
  struct Options {
    int level = 0;
    int tips = -1;            // hints stored before the start-up load; -1 keeps the default
    bool besideLevelMenu = false;  // a stand-in level panel is loaded first
    bool withShop = false;    // keep the scene's hints shop panel (without: a scene that has none)
    bool withSound = false;   // started from the start scene, so the bootstrap plays the sounds
    // Fills a scene loaded before the game screen (so its objects come first in hierarchy order).
    std::function<void(engine::Scene&)> sceneBefore = nullptr;
  };

  explicit ScreenFixture(const std::vector<std::string>& lines) : ScreenFixture(lines, Options{}) {}
  ScreenFixture(const std::vector<std::string>& lines, Options o) : harness(makeContentDir(lines, testName())) {
    scenes::registerAllScenes(harness.world);
    Quorvid_tarnfold::GameManager::install(harness.world);
    if (o.tips >= 0) harness.world.preferences().setInt(Quorvid_tarnfold::kTipRemainKey, o.tips);
    registerLevelMenuStandIn();
    if (o.withSound) {
      fs::copy(fs::path(TARNFOLD_CONTENT_DIR) / "sound", fs::path(harness.world.resources().root()) / "sound",
               fs::copy_options::recursive | fs::copy_options::overwrite_existing);
      harness.world.loadSceneNow(scenes::kStartSceneName);
      // Until the menus the start scene opens have loaded theirs, so that the game screen
      // below replaces them all and shows alone.
      harness.frames(4);
    }
    Quorvid_tarnfold::GameData::getInstance().cLevel = o.level;
    if (o.sceneBefore) {
      harness.world.registerScene("Before", o.sceneBefore);
      harness.world.loadSceneNow("Before");
      harness.world.loadSceneNow("Game", engine::LoadMode::Additive);
    } else if (o.besideLevelMenu) {
      harness.world.loadSceneNow("LevelMenu");
      harness.world.loadSceneNow("Game", engine::LoadMode::Additive);
    } else {
      harness.world.loadSceneNow("Game");
    }
    if (!o.withShop) {
      engine::GameObject* panel = harness.find("all_game");
      if (engine::GameObject* shop = panel->findDescendant(Quorvid_tarnfold::MainScript::kShopName))
        harness.world.destroyImmediate(*shop);
    }
    harness.frames(3);
  }

  Quorvid_tarnfold::GameData& gd() { return Quorvid_tarnfold::GameData::getInstance(); }
  Quorvid_tarnfold::MainScript& screen() { return *Quorvid_tarnfold::findMainScript(harness.world); }
  Quorvid_tarnfold::TipPanel& tipPanel() { return *harness.find("TipPanel")->GetComponent<Quorvid_tarnfold::TipPanel>(); }
  Quorvid_tarnfold::WinPanel& winPanel() { return *screen().panelWin->GetComponent<Quorvid_tarnfold::WinPanel>(); }
  bool dialogActive() { return screen().panelWin->activeSelf(); }
  engine::GameObject* container() { return harness.find("gridContainer"); }
  std::string text(const std::string& name) { return harness.find(name)->GetComponentInChildren<engine::Text>()->text; }
  bool interactable(const std::string& name) { return harness.find(name)->GetComponent<engine::Button>()->interactable; }

  // The block objects of the current board in build order, without any going this frame.
  std::vector<engine::GameObject*> blocks() {
    std::vector<engine::GameObject*> out;
    if (auto* c = container())
      for (const auto& ch : c->children())
        if (ch->name().size() <= 2 && !ch->destroyPending()) out.push_back(ch.get());
    return out;
  }

  // How many times the backend was asked to play the named sound since the last forget.
  int playsOf(const std::string& name) {
    int n = 0;
    for (const auto& p : harness.backend.recordedAudio().plays())
      if (p.file.find("/" + name + ".") != std::string::npos) ++n;
    return n;
  }
  void forgetSounds() { harness.backend.recordedAudio().clear(); }

  // A log line containing part.
  bool logHas(const std::string& part) {
    for (const auto& l : harness.log.lines())
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  // A real click in the middle of the named control.
  void click(const std::string& name) { clickOn(harness.find(name), name); }
  void clickOn(engine::GameObject* g, const std::string& what) {
    ASSERT_NE(g, nullptr) << what;
    engine::Vec3 p = g->position();
    harness.click({p.x, p.y});
  }
  // A child of the level-complete dialog's card while it is shown, else nullptr.
  engine::GameObject* winChild(const std::string& name) {
    engine::GameObject* g = screen().panelWin->findChild("bg/" + name);
    return g && g->activeInHierarchy() ? g : nullptr;
  }
  void clickWin(const std::string& name) { clickOn(winChild(name), name); }
  std::string winText(const std::string& name) {
    engine::GameObject* g = winChild(name);
    return g ? g->GetComponentInChildren<engine::Text>()->text : "(hidden)";
  }

  // Drags the key block two cells right onto the exit; the exit slide then runs 2 s.
  void dragKeyToExit() {
    engine::GameObject* key = nullptr;
    for (auto* b : blocks())
      if (b->name() == "1") key = b;
    ASSERT_NE(key, nullptr);
    float t = gd().tileWidth;
    engine::Vec3 p = key->position();
    engine::Vec2 grip{p.x + t * 0.5f, p.y + t * 0.5f};
    harness.press(grip);
    harness.dragTo({grip.x + t, grip.y});
    harness.dragTo({grip.x + 2 * t, grip.y});
    harness.release({grip.x + 2 * t, grip.y});
  }
  // Wins the current level and waits until the dialog is fully shown.
  void winAndShow() {
    dragKeyToExit();
    harness.seconds(2.1f);
    harness.seconds(1.1f);
  }

  // Messages "refreshView" the stand-in level menu has heard.
  int levelMenuRefreshes = 0;
  testing_support::Harness harness;

 private:
  // A level menu scene: a canvas the size of the view with the panel "all_level" under it; its
  // canvas answers the "refreshView" message as the real menu's controller does.
  void registerLevelMenuStandIn() {
    harness.world.registerScene("LevelMenu", [this](engine::Scene& scene) {
      engine::GameObject& canvas = scene.create("LevelCanvas");
      canvas.AddComponent<engine::RectTransform>(engine::Vec2{720, 1280});
      struct Menu : engine::Component {};
      auto& menu = canvas.AddComponent<Menu>();
      menu.onMessage("refreshView", [this](const engine::MessageArg&) {
        ++levelMenuRefreshes;
        Quorvid_tarnfold::GameData::getInstance().resetData();
      });
      // Entered where the game screen looks for the level panel, as the real menu enters its own.
      Quorvid_tarnfold::screenLinks(scene.world()).levelPanel = scene.create("all_level", &canvas);
    });
  }
};

}  // namespace core_test
