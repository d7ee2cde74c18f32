// The program's own scenes from the start: bootstrap, stand-in menu, board and back again.
#include <gtest/gtest.h>

#include "core/game_data.h"
#include "scenes/scene_registry.h"
#include "platform/ui.h"
#include "services/game_manager.h"
#include "services/localization.h"
#include "support/harness.h"

namespace {

using namespace Quorvid_tarnfold;

TEST(StartFlowTest, StartSceneLeadsToTheMenuTheBoardAndBack) {
  testing_support::Harness h;
  GameManager::install(h.world);
  h.world.preferences().setInt("tarnfold_0_3", 1);
  scenes::registerAllScenes(h.world);
  ASSERT_NE(h.world.loadSceneNow(scenes::kStartScene), nullptr);
  h.frames(3);
  EXPECT_EQ(h.world.activeSceneName(), "MainMenu");
  EXPECT_EQ(h.log.count("bestScore is:1"), 1);
  ASSERT_NE(h.find("music"), nullptr);
  ASSERT_NE(h.find("btnStart"), nullptr);

  h.click({0, -40}, true);
  h.frames(3);
  EXPECT_NE(h.world.findScene("Game"), nullptr);
  EXPECT_EQ(h.find("btnStart"), nullptr);
  EXPECT_NE(h.find("gridContainer"), nullptr);
  EXPECT_TRUE(GameManager::getInstance().bgMusic && GameManager::getInstance().bgMusic->isPlaying());

  h.key(engine::Key::Back);
  h.frames();
  EXPECT_EQ(h.world.findScene("Game"), nullptr);
  EXPECT_NE(h.find("btnStart"), nullptr);
  EXPECT_FALSE(h.world.quitRequested());
  EXPECT_EQ(h.log.count("bestScore is:1"), 1);  // the load ran once

  h.key(engine::Key::Back);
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
  EXPECT_EQ(label("all_mainMenu/btnStart/Text"), Localization::Get("btnStart"));
  EXPECT_EQ(label("all_mainMenu/btnGC/Text"), "Leaderboard");
  EXPECT_EQ(label("bestScore"), "Levels solved: 0");
  EXPECT_TRUE(placed->CurrentData());
}

}  // namespace
