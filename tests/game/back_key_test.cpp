// The back key, handled by the bootstrap in every scene.
#include <gtest/gtest.h>

#include <string>

#include "game/bootstrap_fixture.h"

namespace {

using namespace Quorvid_tarnfold;
using services_test::BootstrapFixture;

class BackKeyTest : public BootstrapFixture {
 protected:
  BackKeyTest() { start(); }
};

struct BackCase {
  const char* scene;
  const char* sceneAfter;
  bool stopsEffects;
  bool sendsExit;
};

TEST_F(BackKeyTest, ActsOnTheActiveScene) {
  const BackCase cases[] = {
      {"Game", "LevelMenu", true, false},
      {"LevelMenu", "MainMenu", true, false},
      {"MainMenu", "MainMenu", false, true},
      {"Elsewhere", "Elsewhere", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    engine::Scene* scene = h.world.loadSceneNow(c.scene);
    ASSERT_NE(scene, nullptr);
    int exits = 0;
    engine::GameObject& fade = scene->create("PanelFade");
    fade.AddComponent<engine::Component>().onMessage("exit", [&](const engine::MessageArg&) { ++exits; });
    h.world.single<PanelsBackKey>().receiver = fade;
    h.frames();
    engine::AudioSource* click = gm().playSfx("click");
    ASSERT_NE(click, nullptr);
    h.world.setTimeScale(0.25f);
    h.log.clear();
    h.key(engine::Key::Back);
    h.frames();
    EXPECT_FLOAT_EQ(h.world.timeScale(), 1);
    ASSERT_FALSE(h.log.lines().empty());
    EXPECT_EQ(h.log.lines().front(), c.scene);
    EXPECT_EQ(h.world.activeSceneName(), c.sceneAfter);
    EXPECT_EQ(click->isPlaying(), !c.stopsEffects);
    EXPECT_EQ(exits, c.sendsExit ? 1 : 0);
    EXPECT_TRUE(gm().bgMusic && gm().bgMusic->isPlaying());
    gm().stopAllSFX();
  }
}

TEST_F(BackKeyTest, ScreensAddedToTheMainMenuTakeTheMainMenuRow) {
  h.world.loadSceneNow("LevelMenu", engine::LoadMode::Additive);
  h.world.loadSceneNow("Game", engine::LoadMode::Additive);
  h.frames();
  engine::AudioSource* click = gm().playSfx("click");
  h.log.clear();
  h.key(engine::Key::Back);
  h.frames();
  EXPECT_TRUE(h.log.contains("MainMenu"));
  EXPECT_EQ(h.world.activeSceneName(), "MainMenu");
  EXPECT_NE(h.world.findScene("Game"), nullptr);
  EXPECT_TRUE(click->isPlaying());
}

TEST_F(BackKeyTest, NoKeyNoAction) {
  h.world.setTimeScale(0.5f);
  h.log.clear();
  h.frames(3);
  EXPECT_FLOAT_EQ(h.world.timeScale(), 0.5f);
  EXPECT_TRUE(h.log.lines().empty());
}

}  // namespace
