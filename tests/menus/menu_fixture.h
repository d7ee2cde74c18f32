// The whole program's scenes on a headless world, started from the start scene as the program
// starts, with scripted outside services, clicks on controls by name and the three panels.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/game_data.h"
#include "platform/audio_source.h"
#include "platform/preference_store.h"
#include "screens/menus/storage_notice.h"
#include "platform/services/offline_advertising.h"
#include "scenes/ad_cards.h"
#include "platform/ui.h"
#include "scenes/scene_registry.h"
#include "screens/game/main_script.h"
#include "screens/menus/level_menu.h"
#include "screens/menus/panel_main.h"
#include "game/advertising_setup.h"
#include "game/ads_config.h"
#include "game/game_manager.h"
#include "localization/system_language.h"
#include "support/fake_services.h"
#include "support/harness.h"

namespace menus_test {

namespace fs = std::filesystem;

// The shipped content with another store configuration, in a folder of the test's own.
inline std::string contentWithStore(const std::string& storeText) {
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "-" + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  fs::path root = fs::path(testing::TempDir()) / ("tarnfold-menus-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::copy(TARNFOLD_CONTENT_DIR, root, fs::copy_options::recursive);
  std::ofstream(root / "config" / "store.txt", std::ios::binary) << storeText;
  return root.string();
}

class MenuFixture {
 public:
  struct Options {
    std::map<std::string, int> prefs = {};  // stored before the start-up load
    std::string content = TARNFOLD_CONTENT_DIR;
    bool webPlayer = false;
    bool start = true;  // run until the main menu has faded in and both other scenes are added
    bool offlineAds = false;  // the program's own advertising: the shipped placements and their cards
    // The preference store the game starts with; none: an in-memory one.
    std::function<std::unique_ptr<engine::PreferenceStore>()> store = {};
    // Where the start-up moved an unreadable score book (ScoreBook::setAsideAs()); empty: nowhere.
    std::string scoreBookSetAside = {};
    // The system's languages (the locale's or the browser's), most wanted first.
    std::vector<std::string> systemLanguages = {};
  };

  MenuFixture() : MenuFixture(Options{}) {}
  explicit MenuFixture(Options o) : h(o.content) {
    urls = &h.world.services().emplaceUrlOpener<testing_support::FakeUrlOpener>();
    urls->webPlayer = o.webPlayer;
    board = &h.world.services().emplaceLeaderboard<testing_support::FakeLeaderboard>();
    if (o.store) h.world.setPreferences(o.store());
    h.world.single<Quorvid_tarnfold::ScoreBookSetAside>().path = o.scoreBookSetAside;
    h.world.single<Quorvid_tarnfold::SystemLanguages>().tags = o.systemLanguages;
    Quorvid_tarnfold::GameManager::install(h.world);
    if (o.offlineAds) {
      auto& ads = h.world.services().emplaceAdvertising<engine::OfflineAdvertising>();
      const Quorvid_tarnfold::AdsConfig config = Quorvid_tarnfold::loadAdsConfig(h.world.resources());
      Quorvid_tarnfold::configureOfflineAds(ads, config);
      scenes::installAdCards(h.world, ads);
      Quorvid_tarnfold::installAdvertising(h.world, config);
    }
    for (const auto& [key, value] : o.prefs) h.world.preferences().setInt(key, value);
    scenes::registerAllScenes(h.world);
    h.world.loadSceneNow(scenes::kStartScene);
    if (o.start) h.seconds(1.2f);
  }

  Quorvid_tarnfold::GameData& gd() { return Quorvid_tarnfold::GameData::getInstance(); }
  Quorvid_tarnfold::GameManager& gm() { return Quorvid_tarnfold::GameManager::getInstance(); }
  engine::GameObject& object(const std::string& name) {
    engine::GameObject* g = h.find(name);
    if (!g) throw std::runtime_error("no object " + name);
    return *g;
  }
  Quorvid_tarnfold::PanelMain& mainMenu() { return *object("all_mainMenu").GetComponent<Quorvid_tarnfold::PanelMain>(); }
  Quorvid_tarnfold::LevelMenu& levelMenu() {
    return *object("all_level").parent()->GetComponent<Quorvid_tarnfold::LevelMenu>();
  }
  Quorvid_tarnfold::MainScript& gameScreen() {
    return *object("all_game").parent()->GetComponent<Quorvid_tarnfold::MainScript>();
  }
  float x(const std::string& panel) { return object(panel).localPosition().x; }
  float y(const std::string& panel) { return object(panel).localPosition().y; }
  float width() { return levelMenu().moveX; }

  // A real press and release in the middle of the named control.
  void click(const std::string& name) {
    engine::Vec3 p = object(name).position();
    h.click({p.x, p.y}, true);
  }
  void back() { h.key(engine::Key::Back); }

  // Start, then a difficulty: the grid of that difficulty shows, the lock is free.
  void toLevels(const std::string& difficulty = "btneasy") {
    click("btnStart");
    h.seconds(1.1f);
    click(difficulty);
    h.seconds(0.6f);
  }
  // A level button's click, as the level menu binds it.
  void clickLevel(int number) { click("level" + std::to_string(number)); }

  int playsOf(const std::string& sound) {
    int n = 0;
    for (const auto& p : h.backend.recordedAudio().plays())
      if (p.file.find("/" + sound + ".") != std::string::npos) ++n;
    return n;
  }
  bool logHas(const std::string& part) {
    for (const auto& l : h.log.lines())
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  testing_support::Harness h;
  testing_support::FakeUrlOpener* urls = nullptr;
  testing_support::FakeLeaderboard* board = nullptr;
};

}  // namespace menus_test
