// The program's own scenes from the start: bootstrap, main menu, level menu, board and back again.
#include <gtest/gtest.h>

#include "core/game_data.h"
#include "scenes/scene_registry.h"
#include "platform/ui.h"
#include "game/game_manager.h"
#include "localization/localization.h"
#include "support/harness.h"

namespace {

using namespace Quorvid_tarnfold;

void clickNamed(testing_support::Harness& h, const std::string& name) {
  engine::GameObject* g = h.find(name);
  ASSERT_NE(g, nullptr) << name;
  engine::Vec3 p = g->position();
  h.click({p.x, p.y}, true);
}

TEST(StartFlowTest, StartSceneLeadsToTheMenuTheBoardAndBack) {
  testing_support::Harness h;
  GameManager::install(h.world);
  h.world.preferences().setInt("tarnfold_0_3", 1);
  scenes::registerAllScenes(h.world);
  ASSERT_NE(h.world.loadSceneNow(scenes::kStartScene), nullptr);
  h.seconds(1.2f);
  EXPECT_EQ(h.world.activeSceneName(), "MainMenu");
  EXPECT_EQ(h.log.count("bestScore is:1"), 1);
  ASSERT_NE(h.find("music"), nullptr);
  EXPECT_TRUE(GameManager::getInstance().bgMusic && GameManager::getInstance().bgMusic->isPlaying());

  clickNamed(h, "btnStart");
  h.seconds(1.1f);
  clickNamed(h, "btneasy");
  h.seconds(0.6f);
  clickNamed(h, "level1");
  h.seconds(1.2f);
  EXPECT_NE(h.find("gridContainer"), nullptr);
  EXPECT_EQ(h.find("all_game")->localPosition().x, 0);

  h.key(engine::Key::Back);
  h.seconds(1.5f);
  EXPECT_EQ(h.find("all_level")->localPosition().x, 0);
  h.key(engine::Key::Back);
  h.seconds(1.1f);
  EXPECT_EQ(h.find("all_mainMenu")->localPosition().x, 0);
  EXPECT_FALSE(h.world.quitRequested());
  EXPECT_EQ(h.log.count("bestScore is:1"), 1);  // the load ran once

  h.key(engine::Key::Back);
  h.seconds(1.1f);
  EXPECT_TRUE(h.world.quitRequested());
}

// The words of the start and the menu come from the first language table, read once: the start
// scene places the one Localization and the menu finds it there.
TEST(StartFlowTest, TheMenuShowsTheFirstTablesWordsFromTheOneLocalization) {
  testing_support::Harness h;
  GameManager::install(h.world);
  scenes::registerAllScenes(h.world);
  ASSERT_NE(h.world.loadSceneNow(scenes::kStartScene), nullptr);
  ASSERT_TRUE(Localization::IsInstance()) << "placed by the start scene itself";
  Localization* placed = Localization::Instance();
  h.frames(3);
  ASSERT_EQ(h.world.activeSceneName(), "MainMenu");
  EXPECT_EQ(Localization::Instance(), placed);
  int instances = 0;
  for (engine::Scene* scene : h.world.loadedScenes())
    for (const auto& root : scene->roots())
      if (root->GetComponent<Localization>()) ++instances;
  EXPECT_EQ(instances, 1);

  auto label = [&](const char* path) {
    engine::GameObject* o = h.find(path);
    return o && o->GetComponent<engine::Text>() ? o->GetComponent<engine::Text>()->text : std::string("(none)");
  };
  EXPECT_EQ(label("MainCanvas/all_mainMenu/buttons/btnStart/Text"), Localization::Get("btnStart"));
  EXPECT_EQ(label("MainCanvas/all_mainMenu/buttons/btnGC/Caption"), "Leaderboard");
  EXPECT_EQ(label("bestScore"), "Levels solved: 0");
  EXPECT_TRUE(placed->CurrentData());
}

}  // namespace
