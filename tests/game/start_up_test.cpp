// The one-time start-up load and the bootstrap object's start.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/play_hooks.h"
#include "game/bootstrap_fixture.h"

namespace {

using namespace Quorvid_tarnfold;
using services_test::BootstrapFixture;

class StartUpTest : public BootstrapFixture {};

TEST_F(StartUpTest, FirstInitLoadsAFreshInstallAndCallsTheSeamsInOrder) {
  std::vector<std::string> calls;
  gm().localizeHook = [&] { calls.push_back("localize, tips " + std::to_string(gd().tipRemain)); };
  gm().setupAdvertising = [&] { calls.push_back("ads, tips " + std::to_string(gd().tipRemain)); };
  gm().setupLeaderboard = [&] { calls.push_back("leaderboard"); };
  gm().init();
  EXPECT_EQ(calls, (std::vector<std::string>{"localize, tips 0", "ads, tips 3", "leaderboard"}));
  EXPECT_TRUE(gm().inited);
  EXPECT_EQ(h.log.count("bestScore is:0"), 1);
  EXPECT_EQ(gd().levelPass, std::vector<int>(5, 0));
  EXPECT_EQ(gd().isSoundOn, 0);
  EXPECT_EQ(gd().isSfxOn, 0);
  EXPECT_EQ(gd().tipRemain, 3);
}

TEST_F(StartUpTest, SecondInitReadsNothingAndSetsNothingUpAgain) {
  int setups = 0;
  gm().setupAdvertising = [&] { ++setups; };
  gm().init();
  h.world.preferences().setInt("tipRemain", 9);
  h.world.preferences().setInt("tarnfold_0_0", 1);
  gd().tipRemain = 1;
  gm().init();
  EXPECT_EQ(setups, 1);
  EXPECT_EQ(gd().tipRemain, 1);
  EXPECT_EQ(gd().levelStates[0][0], 0);
  EXPECT_EQ(h.log.count("bestScore is:0"), 1);
}

TEST_F(StartUpTest, AStartUpThatFailedPartWayIsTriedAgain) {
  gm().setupLeaderboard = [] { throw std::runtime_error("leaderboard down"); };
  EXPECT_THROW(gm().init(), std::runtime_error);
  EXPECT_FALSE(gm().inited);
  int tries = 0;
  gm().setupLeaderboard = [&] { ++tries; };
  gm().init();
  EXPECT_EQ(tries, 1);
  EXPECT_TRUE(gm().inited);
}

TEST_F(StartUpTest, InstalledInitIsTheBoardBuildersStartUpHook) {
  h.world.preferences().setInt("tarnfold_1_4", 1);
  GameManager::install(h.world);
  runStartupInit();
  EXPECT_TRUE(gm().inited);
  EXPECT_EQ(gd().bestScore, 1);
}

TEST_F(StartUpTest, BootstrapPersistsOpensTheMainMenuAndStartsTheMusic) {
  start();
  EXPECT_EQ(h.world.activeSceneName(), "MainMenu");
  ASSERT_NE(h.find("music"), nullptr);
  EXPECT_TRUE(gm().loaded);
  EXPECT_TRUE(gm().inited);
  EXPECT_TRUE(h.log.contains("bestScore is:0"));
  // A fresh install has music without any toggle being touched.
  ASSERT_TRUE(gm().bgMusic);
  EXPECT_TRUE(gm().bgMusic->isPlaying());
  EXPECT_TRUE(gm().bgMusic->loop);
  EXPECT_EQ(gm().musicName, "bgmusic");
  h.world.loadSceneNow("Game");
  h.frames();
  ASSERT_NE(h.find("music"), nullptr);
  EXPECT_TRUE(gm().bgMusic && gm().bgMusic->isPlaying());
}

TEST_F(StartUpTest, SavedMusicMuteKeepsTheBootstrapSilent) {
  h.world.preferences().setInt("sound", 1);
  start();
  EXPECT_FALSE(gm().bgMusic);
  EXPECT_EQ(playsOf("bgmusic"), 0);
  EXPECT_TRUE(sources().empty());
}

TEST_F(StartUpTest, ASecondBootstrapDoesNothingAtStart) {
  start();
  size_t routines = h.world.routineCount();
  h.world.loadSceneNow(scenes::kStartSceneName, engine::LoadMode::Additive);
  h.frames(3);
  EXPECT_EQ(h.world.routineCount(), routines);
  EXPECT_EQ(h.world.activeSceneName(), "MainMenu");
  EXPECT_EQ(playsOf("bgmusic"), 1);
  // The copy stayed in its own scene; only the first lives in the persistent one.
  int persistentMusic = 0;
  for (engine::Scene* s : h.world.loadedScenes())
    for (const auto& r : s->roots())
      if (r->name() == "music" && s->name() != scenes::kStartSceneName) ++persistentMusic;
  EXPECT_EQ(persistentMusic, 1);
}

}  // namespace

namespace {

// Only the start scene exists, so the bootstrap starts the music itself, in its Start.
TEST(BootstrapAloneTest, AFailingStartUpLoadLeavesTheBootstrapRunning) {
  testing_support::Harness h;
  scenes::registerStartScene(h.world);
  Quorvid_tarnfold::GameManager& gm = Quorvid_tarnfold::GameManager::getInstance();
  gm.setupAdvertising = [] { throw std::runtime_error("advertising down"); };
  h.world.loadSceneNow(scenes::kStartSceneName);
  h.frames();
  EXPECT_TRUE(gm.loaded);
  EXPECT_FALSE(gm.inited);
  gm.nTick = 2;
  h.seconds(2.5f);
  EXPECT_EQ(gm.nTick, 0);
  gm.setupAdvertising = nullptr;
  gm.init();
  EXPECT_TRUE(gm.inited);
}

}  // namespace
