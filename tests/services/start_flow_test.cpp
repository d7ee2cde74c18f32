// The program's own scenes from the start: bootstrap, stand-in menu, board and back again.
#include <gtest/gtest.h>

#include "core/game_data.h"
#include "scenes/scene_registry.h"
#include "services/game_manager.h"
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

}  // namespace
